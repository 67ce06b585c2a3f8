// The page's tests in Firefox.
import {pageTests} from "./page_cases.mjs";

pageTests("firefox");
