// Writes the page's service worker, SITE/sw.js: the worker's code (WORKER, built from
// web/src/worker/service-worker.ts) after a first line that names the build and the files it keeps. The
// build is a hash of every file of the site and of the worker, so that any change makes a new worker script,
// which browsers install at the next visit in place of the old copy.
//   node stamp-offline-copy.mjs SITE WORKER
import { createHash } from "node:crypto";
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join, relative, sep } from "node:path";

const [site, worker] = process.argv.slice(2);
if (!site || !worker) {
    console.error("usage: node stamp-offline-copy.mjs SITE WORKER");
    process.exit(2);
}

// The site's files, less the worker itself and the source maps, which only a debugger asks for.
const files = readdirSync(site, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => relative(site, join(entry.parentPath ?? entry.path, entry.name)).split(sep).join("/"))
    .filter((file) => file !== "sw.js" && !file.endsWith(".map"))
    .sort();
const code = readFileSync(worker, "utf8");
const hash = createHash("sha256");
for (const file of files) hash.update(file).update("\0").update(readFileSync(join(site, file))).update("\0");
hash.update(code);
const build = { version: hash.digest("hex").slice(0, 16), files: ["./", ...files] };
writeFileSync(join(site, "sw.js"), `const omroBuild = ${JSON.stringify(build)};\n${code}`);
console.log(build.version);
