// What the types allow and refuse (tsc --noEmit): each @ts-expect-error must
// be an error, or tsc reports the line.
import {mountTarn, type Tarn, type TarnState} from "tarn";

export async function use(element: HTMLElement): Promise<TarnState> {
  const tarn: Tarn = await mountTarn(element, {scale: 2, theme: "beos", persist: "mine", assetBase: "/tarn/"});
  const remove = tarn.on("state", (state, message) => console.log(state, message.length));
  remove();
  tarn.on("mode", ({width, height}) => console.log(width * height));
  await tarn.until("desktop");
  const taken: boolean = await tarn.key("F6");
  await tarn.pointer(10, 20, 1);
  const png: Blob = await tarn.screenshot();
  const names: string[] = await tarn.drive.list("system");
  const bytes: Uint8Array = await tarn.drive.readFile("system/ini/gfx.ini");
  await tarn.drive.writeFile("notes.txt", "text");
  await tarn.drive.writeFile("data.bin", new Uint8Array([1, 2]));
  tarn.startRecording();
  const script: Blob | null = await tarn.stopRecording();
  console.log(taken, png.size, names.length, bytes.length, script);
  // @ts-expect-error an option that does not exist
  await mountTarn(element, {persists: false});
  // @ts-expect-error a theme that does not exist
  await mountTarn(element, {theme: "amiga"});
  // @ts-expect-error an event kind that does not exist
  tarn.on("click", () => {});
  // @ts-expect-error a state that does not exist
  await tarn.until("done");
  // @ts-expect-error bytes must be bytes or a string
  await tarn.drive.writeFile("w.bin", 42);
  // @ts-expect-error coordinates are numbers
  await tarn.pointer("10", 20);
  await tarn.destroy();
  return tarn.state;
}
