// The package's files are found beside its module (new URL(…, import.meta.url)),
// which Vite's prebundling of dependencies would move away from them.
export default {
  optimizeDeps: {exclude: ["tarn"]},
};
