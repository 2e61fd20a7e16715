// What the layers panel asks for a row's thumbnail.

import type { Layer } from "../document/schema";

/** Layer to the URL of a picture that shows it, or nothing. */
export type LayerSourceResolver = (layer: Layer) => string | undefined;
