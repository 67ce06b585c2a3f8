// webpack 5 follows the package's new URL(…, import.meta.url) and import() by
// itself; the page is the same index.html as Vite's, with the bundle.
import fs from "node:fs";
import path from "node:path";

const here = path.dirname(new URL(import.meta.url).pathname);

export default {
  entry: "./src/main.js",
  output: {path: path.join(here, "dist-webpack"), filename: "main.js", clean: true},
  // The program is one megabyte of WebAssembly, as it must be.
  performance: {hints: false},
  plugins: [{
    apply(compiler) {
      compiler.hooks.afterEmit.tap("page", () => {
        const page = fs.readFileSync(path.join(here, "index.html"), "utf8").replace("/src/main.js", "main.js");
        fs.writeFileSync(path.join(here, "dist-webpack/index.html"), page);
      });
    },
  }],
};
