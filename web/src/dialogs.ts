// The page's message boxes and questions, in <dialog> elements: a box never blocks the page's script the way
// alert() would, and every text from a file or a port goes in as text, never as markup.

function element<T extends HTMLElement>(id: string): T {
    const found = document.getElementById(id);
    if (!found) throw new Error(`the page lacks #${id}`);
    return found as T;
}
export { element };

// The message box shows one question at a time: one asked while another is open waits for its answer.
let boxFree: Promise<unknown> = Promise.resolve();

// Shows TITLE and TEXT with one button per answer; resolves with the answer clicked (the last one when the
// box is closed with Escape).
export function ask<A extends string>(title: string, text: string, answers: readonly A[]): Promise<A> {
    const answered = boxFree.then(() => showBox(title, text, answers));
    boxFree = answered.catch(() => undefined);
    return answered;
}

function showBox<A extends string>(title: string, text: string, answers: readonly A[]): Promise<A> {
    const box = element<HTMLDialogElement>("message-box");
    element("message-box-title").textContent = title;
    element("message-box-text").textContent = text;
    const buttons = element("message-box-buttons");
    buttons.replaceChildren(...answers.map((answer) => {
        const button = document.createElement("button");
        button.type = "submit";
        button.value = answer;
        button.textContent = answer;
        return button;
    }));
    return new Promise((resolve) => {
        box.addEventListener("close", () => {
            const answer = answers.find((a) => a === box.returnValue);
            resolve(answer ?? answers[answers.length - 1]);
        }, { once: true });
        box.returnValue = "";
        box.showModal();
        (buttons.firstElementChild as HTMLButtonElement | null)?.focus();
    });
}

export function tell(title: string, text: string): Promise<"OK"> {
    return ask(title, text, ["OK"] as const);
}

// Lets the user pick one of NAMES in the port chooser; resolves with the name, or null for Cancel or Escape.
// EMPTY is said instead of the list when there is nothing to choose. Return in the list, or a double click
// on an entry, takes the highlighted entry as the OK button does.
export function choosePort(title: string, names: string[], okText: string, empty: string): Promise<string | null> {
    const box = element<HTMLDialogElement>("device-box");
    const list = element<HTMLSelectElement>("device-list");
    element("device-box-title").textContent = title;
    element("device-connect").textContent = okText;
    list.replaceChildren(...names.map((name) => new Option(name, name)));
    if (names.length) list.selectedIndex = 0;
    const emptyText = element("device-list-empty");
    emptyText.textContent = empty;
    emptyText.hidden = names.length > 0;
    list.onkeydown = (event) => {
        if (event.key !== "Enter" || !list.value) return;
        event.preventDefault();
        box.close("ok");
    };
    list.ondblclick = () => { if (list.value) box.close("ok"); };
    return new Promise((resolve) => {
        box.addEventListener("close", () => {
            resolve(box.returnValue === "ok" && list.value ? list.value : null);
        }, { once: true });
        box.returnValue = "";
        box.showModal();
        list.focus();
    });
}
