// The map's views beside the picture, both from the core and following every change (update): the list of
// the controls, a table that a screen reader reads row by row, shown over the picture by its toggle; and
// the heading of the printed chart, which names the product and the mode shown. It also hands the layout
// the proportions of the picture shown.
import type { OmroCore } from "../omro-core.js";
import { element } from "./dialogs.js";

export class MapViews {
    private readonly button = element<HTMLButtonElement>("list-button");
    private readonly list = element("control-list");

    constructor(private readonly core: OmroCore) {
        this.button.addEventListener("click", () => this.showList(this.list.hidden));
    }

    update(): void {
        // The page's layout gives the picture its own proportions, which differ between the X and the XS.
        const picture = element("surface").querySelector("svg")?.viewBox.baseVal;
        if (picture?.height) element("panel").style.setProperty("--picture-ratio", String(picture.width / picture.height));
        const state = this.core.state();
        const product = this.core.products.find((p) => p.key === state.product)?.name ?? state.product;
        element("chart-product").textContent = product;
        element("chart-mode").textContent = state.modeName;
        if (this.list.hidden) return;
        element("control-list-caption").textContent = `${product} in ${state.modeName}`;
        element("control-list-rows").replaceChildren(...this.core.controlList().map((row) => {
            const line = document.createElement("tr");
            const head = document.createElement("th");
            head.scope = "row";
            head.textContent = row.name;
            line.append(head, ...[row.message, row.channel === null ? "-" : String(row.channel), row.sharedWith.join(", ")].map((text) => {
                const cell = document.createElement("td");
                cell.textContent = text;
                return cell;
            }));
            return line;
        }));
    }

    private showList(shown: boolean): void {
        // The focus leaves a list that is hidden for the button that hid it, never for the page's body.
        if (!shown && this.list.contains(document.activeElement)) this.button.focus();
        this.list.hidden = !shown;
        this.button.setAttribute("aria-pressed", String(shown));
        this.update();
    }
}
