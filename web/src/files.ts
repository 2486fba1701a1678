// The map's bytes between the page and the user's files, and the browser's storage between visits. What a
// file holds and whether it loads is the core's; here are only the ways bytes come and go.

// Every mode's map that has been shown, and which mode and product were shown. An earlier version of the
// page kept only the shown map, under its own key: read when nothing newer is kept.
const storageKey = "omro.maps";
const singleMapKey = "omro.map";

// history: the mode's undo history as the maps it passes through, oldest first, and where bytes is among
// them (maps[position] equals bytes).
export interface MapHistory { maps: Uint8Array[]; position: number; }
export interface StoredMap { bytes: Uint8Array; fileName: string; unsaved: boolean; history?: MapHistory; }
export interface StoredMaps { shown: string; product: string; maps: StoredMap[]; }

function toBase64(bytes: Uint8Array): string {
    let text = "";
    for (const byte of bytes) text += String.fromCharCode(byte);
    return btoa(text);
}

function fromBase64(text: string): Uint8Array {
    return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}

function readHistory(parsed: unknown, bytes: Uint8Array): MapHistory | undefined {
    if (typeof parsed !== "object" || parsed === null) return undefined;
    const history = parsed as { maps?: unknown; position?: unknown };
    if (!Array.isArray(history.maps) || !history.maps.every((map) => typeof map === "string")) return undefined;
    const maps = (history.maps as string[]).map(fromBase64);
    const position = history.position;
    // A history that does not lead to the map kept (kept later than it) is no history of it.
    if (typeof position !== "number" || !Number.isInteger(position) || position < 0 || position >= maps.length) return undefined;
    const at = maps[position];
    return at.length === bytes.length && at.every((byte, i) => byte === bytes[i]) ? { maps, position } : undefined;
}

function readMap(parsed: unknown): StoredMap | null {
    if (typeof parsed !== "object" || parsed === null) return null;
    const map = parsed as { bytes?: unknown; fileName?: unknown; unsaved?: unknown; history?: unknown };
    if (typeof map.bytes !== "string") return null;
    const bytes = fromBase64(map.bytes);
    return { bytes, fileName: typeof map.fileName === "string" ? map.fileName : "", unsaved: map.unsaved === true,
             history: readHistory(map.history, bytes) };
}

function write(kept: StoredMaps, withHistory: boolean): void {
    localStorage.setItem(storageKey, JSON.stringify({
        shown: kept.shown, product: kept.product,
        maps: kept.maps.map((map) => ({
            bytes: toBase64(map.bytes), fileName: map.fileName, unsaved: map.unsaved,
            history: withHistory && map.history ? { maps: map.history.maps.map(toBase64), position: map.history.position } : undefined,
        })),
    }));
}

// Keeps the maps with their undo histories where the storage has room for them, else the maps alone.
export function storeMaps(kept: StoredMaps): void {
    try {
        try {
            write(kept, true);
        } catch {
            write(kept, false);
        }
        localStorage.removeItem(singleMapKey);
    } catch {
        // Storage full or switched off: the maps then live for this visit only.
    }
}

export function storedMaps(): StoredMaps | null {
    try {
        const text = localStorage.getItem(storageKey);
        if (text) {
            const parsed = JSON.parse(text) as { shown?: unknown; product?: unknown; maps?: unknown };
            const maps = Array.isArray(parsed.maps) ? parsed.maps.map(readMap).filter((map): map is StoredMap => map !== null) : [];
            return { shown: typeof parsed.shown === "string" ? parsed.shown : "",
                     product: typeof parsed.product === "string" ? parsed.product : "", maps };
        }
        const single = localStorage.getItem(singleMapKey);
        const map = single ? readMap(JSON.parse(single)) : null;
        return map ? { shown: "", product: "", maps: [map] } : null;
    } catch {
        return null;
    }
}

interface SaveFilePickerWindow {
    showSaveFilePicker?(options: {
        suggestedName: string;
        types: { description: string; accept: Record<string, string[]> }[];
    }): Promise<{ name: string; createWritable(): Promise<{ write(data: BlobPart): Promise<void>; close(): Promise<void> }> }>;
}

// Writes BYTES under a name the user chooses where the browser lets a page write files (File System Access),
// as a download of SUGGESTED otherwise. Resolves with the name written, or null when the user cancelled.
export async function saveBytes(bytes: Uint8Array, suggested: string): Promise<string | null> {
    const picker = (window as unknown as SaveFilePickerWindow).showSaveFilePicker;
    const blob = new Blob([bytes], { type: "application/octet-stream" });
    if (picker) {
        try {
            const handle = await picker.call(window, {
                suggestedName: suggested,
                types: [{ description: "Omro mapping", accept: { "application/octet-stream": [".omro"] } }],
            });
            const stream = await handle.createWritable();
            await stream.write(blob);
            await stream.close();
            return handle.name;
        } catch (error) {
            if (error instanceof DOMException && error.name === "AbortError") return null;
            throw error;
        }
    }
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = suggested;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10_000);
    return suggested;
}
