// emscripten 3.1.6 gives its ES module node's CommonJS names (require, __dirname), which an ES module
// lacks; under node they are made here, in the browser nothing is loaded.
var require, __dirname;
if (typeof process == "object" && typeof process.versions == "object" && typeof process.versions.node == "string") {
  require = (await import("node:module")).createRequire(import.meta.url);
  __dirname = require("node:path").dirname(require("node:url").fileURLToPath(import.meta.url));
}
