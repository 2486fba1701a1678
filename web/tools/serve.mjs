// Serves a folder of static files on 127.0.0.1 only, the one origin besides HTTPS where browsers give a page
// Web MIDI. Prints the address on its first line, so that a caller can read where it listens; with --tell,
// a sentence for a person instead, with the address and how to stop it (scripts/run-web.sh).
//   node serve.mjs FOLDER [PORT] [--tell]     (PORT 0 or none: any free port)
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";

const options = process.argv.slice(2).filter((argument) => argument.startsWith("--"));
const [folder, portText] = process.argv.slice(2).filter((argument) => !argument.startsWith("--"));
const root = resolve(folder ?? ".");
const port = Number(portText ?? 0);
const types = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8", ".wasm": "application/wasm", ".svg": "image/svg+xml", ".png": "image/png",
    ".json": "application/json", ".ico": "image/x-icon", ".webmanifest": "application/manifest+json",
};

const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url ?? "/", "http://localhost").pathname);
    const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
    if (file !== root && !file.startsWith(root + sep)) {
        response.writeHead(403).end();
        return;
    }
    try {
        const body = await readFile(file);
        response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream", "Cache-Control": "no-cache" });
        response.end(body);
    } catch {
        response.writeHead(404, { "Content-Type": "text/plain" }).end("Not found\n");
    }
});
// A port that cannot be had is the person's to change: one sentence, no stack trace.
server.on("error", (error) => {
    const reasons = {
        EADDRINUSE: `Port ${port} is in use by another program: stop that one, or choose another port, as in PORT=${port + 1} scripts/run-web.sh`,
        EACCES: `Port ${port} may not be used by this user: choose one above 1023, as in PORT=8026 scripts/run-web.sh`,
    };
    console.error(reasons[error.code] ?? `The page cannot be served on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
});
server.listen(port, "127.0.0.1", () => {
    const address = `http://127.0.0.1:${server.address().port}/`;
    console.log(options.includes("--tell") ? `Open ${address} in Chrome or Edge (they have Web MIDI); Ctrl+C here stops the server.` : address);
});
