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
    faces: Map<number, Box>;                // where its caption may lie on it
    captions: Map<number, Box>;             // where its caption lies beside it, for a control captioned so
}

// Draws the X (both sections) or the XS (the mixer only).
export function drawSurface(geometry: SurfaceGeometry, xs: boolean): SurfacePicture {
    const { mixer, control } = geometry.sections;
    const width = xs ? mixer.width : mixer.width + gap + control.width;
    const height = xs ? mixer.height : Math.max(mixer.height, control.height);
    const root = svg("svg", { viewBox: `0 0 ${width} ${height}`, role: "group", "aria-label": xs ? "ZentrolaPro XS" : "ZentrolaPro X" });
    const controls = new Map<number, SVGGElement>();
    const areas = new Map<number, Box>();
    const faces = new Map<number, Box>();
    const captions = new Map<number, Box>();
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
        // The control's name, shown on the printed chart below the control, over its lower edge.
        const name = svg("text", { x: b.x + dx + b.width / 2, y: b.y + b.height + 3.5, "text-anchor": "middle",
                                   "dominant-baseline": "central", class: "name", "aria-hidden": "true", "data-name-of": place.id });
        root.append(group, face, name);
        controls.set(place.id, group);
        areas.set(place.id, { x: b.x + dx, y: b.y, width: b.width, height: b.height });
        faces.set(place.id, faceBox(place.kind, { x: b.x + dx, y: b.y, width: b.width, height: b.height }));

        if (place.caption) {
            const c = place.caption.bounds;
            const caption = svg("text", { x: c.x + dx + c.width / 2, y: c.y + c.height / 2, "text-anchor": "middle",
                                          "dominant-baseline": "central", class: "caption", "aria-hidden": "true" });
            caption.textContent = place.caption.text ?? "";
            if (place.caption.text === null) {
                caption.dataset.captionOf = String(place.id);
                captions.set(place.id, { x: c.x + dx, y: c.y, width: c.width, height: c.height });
            }
            root.append(caption);
        }
    }
    return { root, controls, areas, faces, captions };
}

// Where a control's caption may lie on its face: the rectangle of a button or fader, less a margin; the
// square inside the circle of a knob or the jog wheel.
function faceBox(kind: ControlPlace["kind"], b: Box): Box {
    if (kind === "knob" || kind === "jog wheel") {
        const side = (Math.min(b.width, b.height) - 2) * Math.SQRT1_2;
        return { x: b.x + (b.width - side) / 2, y: b.y + (b.height - side) / 2, width: side, height: side };
    }
    return { x: b.x + 3, y: b.y + 2, width: b.width - 6, height: b.height - 4 };
}

// Writes TEXT into a caption's or a name's text element so that it fits BOX, at the size the style sheet gives it where
// it fits, else at the larger of: one line made smaller, or two lines split at the space that makes the
// longer line shortest. Measured in the picture's units, so it holds at any scale; a picture that is not
// laid out cannot be measured and keeps one line.
function fitText(element: SVGTextElement, text: string, box: Box): void {
    if (element.dataset.fittedText === text) return;
    element.style.removeProperty("font-size");
    element.textContent = text;
    const size = parseFloat(getComputedStyle(element).fontSize);
    const measure = (line: string) => { element.textContent = line; return element.getComputedTextLength(); };
    const width = measure(text);
    let lines = [text];
    let fitted = Math.min(size, size * box.width / width);
    for (const space of text.matchAll(/ /g)) {
        const split = [text.slice(0, space.index), text.slice((space.index ?? 0) + 1)];
        const longer = Math.max(...split.map(measure));
        // Two lines centred on the middle take about 2.1 times their size.
        const twoLines = Math.min(size, size * box.width / longer, box.height / 2.1);
        if (twoLines > fitted) { fitted = twoLines; lines = split; }
    }
    element.textContent = text;
    if (width === 0) return;
    element.dataset.fittedText = text;
    if (width <= box.width) return;
    element.style.fontSize = `${fitted}px`;
    if (lines.length === 1) return;
    const x = element.getAttribute("x") ?? "0";
    element.replaceChildren(...lines.map((line, i) => {
        const span = svg("tspan", { x, dy: i === 0 ? "-0.55em" : "1.1em" });
        span.textContent = line;
        return span;
    }));
}

// Writes each control's caption onto its face or its caption, and its tooltip as its name.
export function labelSurface(picture: SurfacePicture, controls: Control[], shared: Set<number>): void {
    for (const control of controls) {
        const group = picture.controls.get(control.id);
        if (!group) continue;
        const captionText = picture.root.querySelector<SVGTextElement>(`[data-caption-of="${control.id}"]`);
        const face = picture.root.querySelector<SVGTextElement>(`[data-face-of="${control.id}"]`);
        const captionBox = picture.captions.get(control.id);
        const faceArea = picture.faces.get(control.id);
        if (captionText && captionBox) fitText(captionText, control.caption, captionBox);
        else if (face && faceArea) fitText(face, control.caption, faceArea);
        const name = picture.root.querySelector<SVGTextElement>(`[data-name-of="${control.id}"]`);
        const area = picture.areas.get(control.id);
        // The name may reach a little beyond its control's sides, on one line.
        if (name && area) fitText(name, control.name, { x: area.x - 6, y: area.y + area.height - 2, width: area.width + 12, height: 9 });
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
