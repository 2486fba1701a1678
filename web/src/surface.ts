// The picture of the surface, drawn as SVG from the model's geometry: one focusable element per control that
// the shown model has, carrying data-control-id and the control's tooltip as its accessible name.
import type { Box, Control, ControlPlace, SurfaceGeometry } from "../omro-core.js";

const svgNs = "http://www.w3.org/2000/svg";
const gap = 12;

function svg<K extends keyof SVGElementTagNameMap>(name: K, attributes: Record<string, string | number>): SVGElementTagNameMap[K] {
    const made = document.createElementNS(svgNs, name);
    for (const [key, value] of Object.entries(attributes)) made.setAttribute(key, String(value));
    return made;
}

export interface SurfacePicture {
    root: SVGSVGElement;
    controls: Map<number, SVGGElement>;     // the shown controls by id
    areas: Map<number, Box>;                // where each shown control sits in the picture
}

// Draws the X (both sections) or the XS (the mixer only).
export function drawSurface(geometry: SurfaceGeometry, xs: boolean): SurfacePicture {
    const { mixer, control } = geometry.sections;
    const width = xs ? mixer.width : mixer.width + gap + control.width;
    const height = xs ? mixer.height : Math.max(mixer.height, control.height);
    const root = svg("svg", { viewBox: `0 0 ${width} ${height}`, role: "group", "aria-label": xs ? "ZentrolaPro XS" : "ZentrolaPro X" });
    const controls = new Map<number, SVGGElement>();
    const areas = new Map<number, Box>();
    const offset = (place: ControlPlace) => (place.section === "mixer" ? 0 : mixer.width + gap);

    for (const place of geometry.places) {
        if (xs && place.models === "X") continue;
        const dx = offset(place);
        const b = place.bounds;
        const group = svg("g", { class: "control", tabindex: -1, role: "button", "aria-pressed": "false",
                                 "data-control-id": place.id, transform: `translate(${b.x + dx} ${b.y})` });
        if (place.kind === "jog wheel" || place.kind === "knob") {
            group.append(svg("circle", { cx: b.width / 2, cy: b.height / 2, r: Math.min(b.width, b.height) / 2 - 1 }));
        } else {
            group.append(svg("rect", { width: b.width, height: b.height, rx: 4 }));
        }
        // The face's text lies over the control, not in it: the control's name is its tooltip alone.
        const face = svg("text", { x: b.x + dx + b.width / 2, y: b.y + b.height / 2, "text-anchor": "middle",
                                   "dominant-baseline": "central", class: "face", "aria-hidden": "true", "data-face-of": place.id });
        root.append(group, face);
        controls.set(place.id, group);
        areas.set(place.id, { x: b.x + dx, y: b.y, width: b.width, height: b.height });

        if (place.caption) {
            const c = place.caption.bounds;
            const caption = svg("text", { x: c.x + dx + c.width / 2, y: c.y + c.height / 2, "text-anchor": "middle",
                                          "dominant-baseline": "central", class: "caption", "aria-hidden": "true" });
            caption.textContent = place.caption.text ?? "";
            if (place.caption.text === null) caption.dataset.captionOf = String(place.id);
            root.append(caption);
        }
    }
    return { root, controls, areas };
}

// Writes each control's caption onto its face or its caption, and its tooltip as its name.
export function labelSurface(picture: SurfacePicture, controls: Control[], shared: Set<number>): void {
    for (const control of controls) {
        const group = picture.controls.get(control.id);
        if (!group) continue;
        const captionText = picture.root.querySelector(`[data-caption-of="${control.id}"]`);
        const face = picture.root.querySelector(`[data-face-of="${control.id}"]`);
        if (captionText) captionText.textContent = control.caption;
        else if (face) face.textContent = control.caption;
        group.setAttribute("aria-label", control.hover);
        let title = group.querySelector<SVGTitleElement>("title");
        if (!title) { title = svg("title", {}); group.prepend(title); }
        title.textContent = control.hover;
        group.classList.toggle("shared", shared.has(control.id));
    }
}

// The shown control nearest FROM in the direction of the arrow key, for moving with the arrows: one in the
// same row or column first, else the one nearest ahead with a step to the side counting twice.
export function nearestControl(picture: SurfacePicture, from: number, key: string): number | null {
    const start = picture.areas.get(from);
    if (!start) return null;
    const centre = (b: Box) => ({ x: b.x + b.width / 2, y: b.y + b.height / 2 });
    const a = centre(start);
    const along: Record<string, [number, number]> = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
    const direction = along[key];
    if (!direction) return null;
    let best: { id: number; inLine: boolean; cost: number } | null = null;
    for (const [id, area] of picture.areas) {
        if (id === from) continue;
        const c = centre(area);
        const ahead = (c.x - a.x) * direction[0] + (c.y - a.y) * direction[1];
        const side = Math.abs((c.x - a.x) * direction[1] + (c.y - a.y) * direction[0]);
        if (ahead <= 0) continue;
        const inLine = direction[0] !== 0 ? c.y >= start.y && c.y <= start.y + start.height
                                          : c.x >= start.x && c.x <= start.x + start.width;
        if (!inLine && side > ahead) continue;
        const cost = ahead + 2 * side;
        if (!best || (inLine && !best.inLine) || (inLine === best.inLine && cost < best.cost)) best = { id, inLine, cost };
    }
    return best?.id ?? null;
}
