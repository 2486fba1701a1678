// The page's copy in the browser, kept by its service worker (sw.js, built from worker/service-worker.ts):
// after one visit the page opens and works with no network. Registering at every visit also asks the site
// for a newer worker, which brings the newer build. Where the browser keeps no copy (no service workers, or
// a page that is not a secure context) the page works online as ever.
export function keepOfflineCopy(): void {
    if (!("serviceWorker" in navigator)) return;
    // The worker's script is always asked of the site, never of the browser's HTTP cache, so that a new build
    // is seen at the next visit.
    navigator.serviceWorker.register("./sw.js", { updateViaCache: "none" }).catch(() => {
        // The site could not be reached (offline): the copy already kept serves, or none is kept yet.
    });
    // Tells a script or a test that the copy is kept: the worker is active once every file is in its cache.
    void navigator.serviceWorker.ready.then(() => { document.documentElement.dataset.offlineCopy = "kept"; });
}
