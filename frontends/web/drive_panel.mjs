// The drive panel: the open folder's folders and files, upload into it (by
// button; the page hands dropped files here too), download of a file and of
// the whole drive as a zip, a small text editor, and "Reset drive" after
// asking. Everything goes through tarn.drive.

import {decodeCp437, encodeCp437} from "./cp437.mjs";
import {saveFile} from "./tarn.mjs";
import {makeZip} from "./zip.mjs";

// Files the editor opens: text of the drive's own kinds, and small enough.
const kTextFile = /\.(ini|bat|txt|dat|cfg|inf)$/i;
const kMaxEditBytes = 64 << 10;

function element(tag, properties = {}, ...children) {
  const made = Object.assign(document.createElement(tag), properties);
  made.append(...children);
  return made;
}

function button(text, action, label) {
  const made = element("button", {type: "button", textContent: text});
  if (label) made.setAttribute("aria-label", label);
  made.addEventListener("click", action);
  return made;
}

function join(folder, name) {
  return folder ? folder + "/" + name : name;
}

export class DrivePanel {
  constructor(root, tarn) {
    this.root = root;
    this.tarn = tarn;
    this.folder = "";
    this.where = element("p", {className: "where"});
    this.list = element("ul", {});
    this.message = element("p", {className: "message"});
    this.message.setAttribute("role", "status");
    this.message.setAttribute("aria-live", "polite");
    this.picker = element("input", {type: "file", multiple: true, hidden: true});
    this.picker.addEventListener("change", () => {
      this.upload(this.picker.files);
      this.picker.value = "";
    });
    this.confirmRow = element("div", {className: "row confirm", hidden: true},
                              element("span", {textContent: "Replace the whole drive with the sample drive? Your files on it are lost."}),
                              button("Reset", () => this.reset()), button("Cancel", () => this.askReset(false)));
    this.editor = element("div", {hidden: true});
    root.append(this.where, this.list,
                element("div", {className: "row"}, button("Upload files…", () => this.picker.click()),
                        button("Download drive (zip)", () => this.downloadAll()),
                        button("Reset drive", () => this.askReset(true))),
                this.confirmRow, this.picker, this.editor, this.message);
    root.closest("details")?.addEventListener("toggle", () => this.refresh());
  }

  report(text, isError = false) {
    this.message.textContent = text;
    this.message.classList.toggle("error", isError);
  }

  async attempt(action) {
    try {
      await action();
    } catch (error) {
      this.report(error.message, true);
    }
    await this.refresh();
  }

  async refresh() {
    let names;
    try {
      names = await this.tarn.drive.list(this.folder);
    } catch {
      // The drive is still loading, or the open folder went away.
      if (this.folder) {
        this.folder = "";
        return this.refresh();
      }
      return;
    }
    this.where.textContent = "C:\\" + this.folder.replace(/\//g, "\\");
    const rows = [];
    if (this.folder) {
      const up = this.folder.includes("/") ? this.folder.slice(0, this.folder.lastIndexOf("/")) : "";
      rows.push(element("li", {}, button("..", () => this.open(up), "Up one folder")));
    }
    for (const name of names) {
      if (name.endsWith("/")) {
        const path = join(this.folder, name.slice(0, -1));
        rows.push(element("li", {}, button(name, () => this.open(path), "Open folder " + name)));
        continue;
      }
      const path = join(this.folder, name);
      const row = element("li", {}, element("span", {className: "name", textContent: name}),
                          button("Download", () => this.download(path), "Download " + name));
      if (kTextFile.test(name)) row.append(button("Edit", () => this.edit(path), "Edit " + name));
      row.append(button("Delete", () => this.attempt(async () => {
        await this.tarn.drive.remove(path);
        this.report(`${path} deleted.`);
      }), "Delete " + name));
      rows.push(row);
    }
    this.list.replaceChildren(...rows);
  }

  open(folder) {
    this.folder = folder;
    this.refresh();
  }

  // Every file is copied, whatever happens to the one before it; the list is
  // taken at once, as the picker's own empties when it is cleared.
  upload(files) {
    const chosen = [...files];
    return this.attempt(async () => {
      const copied = [];
      const problems = [];
      for (const file of chosen) {
        try {
          await this.tarn.drive.writeFile(join(this.folder, file.name), new Uint8Array(await file.arrayBuffer()));
          copied.push(file.name);
        } catch (error) {
          // A file the storage could not keep is on the drive all the same.
          if (error.notKept) copied.push(file.name);
          problems.push(error.message);
        }
      }
      const where = "C:\\" + this.folder.replace(/\//g, "\\");
      const parts = copied.length ? [`${copied.join(", ")} copied to ${where}; settings take effect at the next boot (Restart).`] : [];
      this.report([...parts, ...new Set(problems)].join(" "), problems.length > 0);
    });
  }

  async download(path) {
    await this.attempt(async () => {
      const bytes = await this.tarn.drive.readFile(path);
      saveFile(path.slice(path.lastIndexOf("/") + 1), new Blob([bytes]));
    });
  }

  async downloadAll() {
    await this.attempt(async () => {
      const entries = [];
      const walk = async (folder) => {
        for (const name of await this.tarn.drive.list(folder)) {
          const path = join(folder, name.replace(/\/$/, ""));
          if (name.endsWith("/")) {
            entries.push({path: path + "/"});
            await walk(path);
          } else {
            entries.push({path, bytes: await this.tarn.drive.readFile(path)});
          }
        }
      };
      await walk("");
      saveFile("tarn-drive.zip", new Blob([makeZip(entries)], {type: "application/zip"}));
    });
  }

  askReset(asking) {
    this.confirmRow.hidden = !asking;
    // Cancel has the keyboard, so that Enter keeps the drive.
    if (asking) this.confirmRow.querySelector("button:last-of-type").focus();
  }

  reset() {
    this.askReset(false);
    return this.attempt(async () => {
      await this.tarn.drive.reset();
      this.folder = "";
      this.report("The drive is the sample drive again; it takes effect at the next boot (Restart).");
    });
  }

  async edit(path) {
    let bytes;
    try {
      bytes = await this.tarn.drive.readFile(path);
    } catch (error) {
      this.report(error.message, true);
      return;
    }
    if (bytes.length > kMaxEditBytes) {
      this.report(`${path} is too large for the editor; download it instead.`, true);
      return;
    }
    const text = decodeCp437(bytes);
    const dosLines = text.includes("\r\n");
    const area = element("textarea", {value: text.replace(/\r\n/g, "\n"), spellcheck: false});
    area.setAttribute("aria-label", "Text of " + path);
    const close = () => {
      this.editor.hidden = true;
      this.editor.replaceChildren();
    };
    const save = () => this.attempt(async () => {
      const edited = dosLines ? area.value.replace(/\r?\n/g, "\r\n") : area.value;
      await this.tarn.drive.writeFile(path, encodeCp437(edited));
      close();
      this.report(`${path} saved; it takes effect at the next boot (Restart).`);
    });
    this.editor.replaceChildren(element("p", {className: "where", textContent: path}), area,
                                element("div", {className: "row"}, button("Save", save), button("Close", close)));
    this.editor.hidden = false;
    area.focus();
  }
}
