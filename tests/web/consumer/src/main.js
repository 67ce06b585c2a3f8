// Tarn from its npm package: the state goes into the page's body, for the test.
import {mountTarn} from "tarn";

mountTarn(document.getElementById("pc"), {scale: 1, persist: false}).then((tarn) => {
  window.tarn = tarn;
  document.body.dataset.state = tarn.state;
  tarn.on("state", (state, message) => {
    document.body.dataset.state = state;
    document.body.dataset.message = message;
  });
});
