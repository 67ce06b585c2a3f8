// The page's tests in Chromium.
import {pageTests} from "./page_cases.mjs";

pageTests("chromium");
