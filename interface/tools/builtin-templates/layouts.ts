// The built-in page layouts, each a short description of how the B5 base frame (or the whole page)
// is cut. Gutters are 5 mm unless a stack says otherwise. A few entries are kept exactly as they
// have always been shipped and are copied, not cut.

import { cols, panel, rows, type GivenTemplate, type LayoutDescription } from "./build";

/** Every built-in id, in the order the layout tool lists them. */
export const BUILTIN_ORDER: readonly string[] = [
  "full",
  ...numbered("2koma", [...range(1, 16), ...range(18, 24)]),
  ...numbered("3koma", [...range(1, 8), "10", ...range(12, 17)]),
  ...numbered("4koma", range(1, 13)),
  ...numbered("5koma", [...range(1, 6), "06b", ...range(7, 10)]),
  ...numbered("6koma", range(1, 5)),
  "7koma-01",
  "8koma-01",
  "8koma-02",
];

function range(from: number, to: number): string[] {
  return Array.from({ length: to - from + 1 }, (_, index) => String(from + index).padStart(2, "0"));
}

function numbered(prefix: string, suffixes: string[]): string[] {
  return suffixes.map((suffix) => `${prefix}-${suffix}`);
}

export const GIVEN_TEMPLATES: readonly GivenTemplate[] = [
  {
    id: "full",
    panels: [
      {
        id: "panel-1",
        points: [
          [0, 0],
          [1066, 0],
          [1066, 1491],
          [0, 1491],
        ],
      },
    ],
  },
  {
    id: "2koma-01",
    panels: [
      {
        id: "panel-1",
        points: [
          [0, 731.3245],
          [0, 0],
          [1066, 0],
          [1066, 731.3245],
        ],
      },
      {
        id: "panel-2",
        points: [
          [0, 759.6755],
          [1066, 759.6755],
          [1066, 1491],
          [0, 1491],
        ],
      },
    ],
  },
  {
    id: "2koma-03",
    panels: [
      {
        id: "panel-1",
        points: [
          [107.734, 731.3245],
          [107.734, 121.8878],
          [958.266, 121.8878],
          [958.266, 731.3245],
        ],
      },
      {
        id: "panel-2",
        points: [
          [107.734, 759.6755],
          [958.266, 759.6755],
          [958.266, 1369.1122],
          [107.734, 1369.1122],
        ],
      },
    ],
  },
  {
    id: "2koma-06",
    panels: [
      {
        id: "panel-1",
        points: [
          [107.7276, 1043.4445],
          [107.734, 121.8878],
          [958.266, 121.8878],
          [958.2595, 960.5807],
        ],
      },
      {
        id: "panel-2",
        points: [
          [107.7405, 1071.9285],
          [958.2724, 987.3804],
          [958.266, 1369.1122],
          [107.734, 1369.1122],
        ],
      },
    ],
  },
  {
    // The tall right column is read first, then the left column from the top: not the order
    // the row rule would give.
    id: "4koma-04",
    panels: [
      {
        id: "panel-1",
        points: [
          [496.2664, 121.8878],
          [958.266, 121.8878],
          [958.266, 1369.1122],
          [496.2664, 1369.1122],
        ],
      },
      {
        id: "panel-2",
        points: [
          [107.734, 1110.8245],
          [107.734, 759.6755],
          [467.9154, 759.6755],
          [467.9154, 1110.8245],
        ],
      },
      {
        id: "panel-3",
        points: [
          [107.734, 1139.1755],
          [467.9154, 1139.1755],
          [467.9154, 1369.1122],
          [107.734, 1369.1122],
        ],
      },
      {
        id: "panel-4",
        points: [
          [0, 731.3245],
          [0, 121.8878],
          [467.9154, 121.8878],
          [467.9154, 731.3245],
        ],
      },
    ],
  },
];

const wide = ["top", "left", "right"] as const;
const frame = (id: string, layout: LayoutDescription["layout"]): LayoutDescription => ({ id, region: "frame", layout });
const page = (id: string, layout: LayoutDescription["layout"]): LayoutDescription => ({ id, region: "page", layout });
const two = (options: Parameters<typeof cols>[2] = {}) => cols("1 1", [panel(), panel()], options);

export const LAYOUTS: readonly LayoutDescription[] = [
  // Two panels.
  frame("2koma-02", two()),
  frame("2koma-04", rows("2 1", [panel(), panel()])),
  frame("2koma-05", rows("1 2", [panel(), panel()])),
  frame("2koma-07", rows("1 1", [panel(), panel()], { slopes: [0.1] })),
  frame("2koma-08", rows("1 1", [panel(), panel()], { gutter: 3 })),
  frame("2koma-09", rows("3 1", [panel(...wide), panel()])),
  frame("2koma-10", rows("1 3", [panel(), panel("bottom", "left", "right")])),
  frame("2koma-11", cols("2 1", [panel(), panel()])),
  frame("2koma-12", cols("1 2", [panel(), panel()])),
  frame("2koma-13", two({ slopes: [0.12] })),
  frame("2koma-14", rows("1 1", [panel(), panel()], { gutter: 10 })),
  page("2koma-15", two()),
  frame("2koma-16", rows("3 2", [panel("top", "right"), panel()])),
  frame("2koma-18", rows("2 1", [panel(), panel()], { gutter: 3 })),
  frame("2koma-19", two({ gutter: 3 })),
  frame("2koma-20", rows("1 1", [panel(), panel()], { gutter: 3, slopes: [-0.2] })),
  frame("2koma-21", rows("3 2", [panel(), panel()], { gutter: 8 })),
  frame("2koma-22", cols("3 2", [panel(), panel()], { gutter: 3 })),
  page("2koma-23", rows("2 1", [panel(), panel()], { slopes: [0.08] })),
  frame("2koma-24", rows("1 1", [panel(...wide), panel()], { gutter: 3 })),

  // Three panels.
  frame("3koma-01", rows("1 1 1", [panel(), panel(), panel()])),
  frame("3koma-02", rows("1 1", [panel(), two({ gutter: 3 })])),
  frame("3koma-03", rows("1 1", [two(), panel()])),
  frame("3koma-04", cols("1 1", [rows("1 1", [panel(), panel()]), panel()])),
  frame("3koma-05", rows("2 1 1", [panel(...wide), panel(), panel()])),
  frame("3koma-06", rows("1 1 1", [panel(), panel(), panel()], { gutter: 3 })),
  frame("3koma-07", rows("1 2", [panel(), two({ gutter: 3 })])),
  frame("3koma-08", rows("1 1 1", [panel(), panel(), panel()], { slopes: [0.08, -0.08] })),
  frame("3koma-10", cols("1 1", [panel(), rows("1 1", [panel(), panel()])])),
  frame("3koma-12", rows("1 1", [cols("2 1", [panel(), panel()]), panel()])),
  frame("3koma-13", rows("2 1", [panel("top"), cols("1 2", [panel(), panel()], { gutter: 3 })])),
  page("3koma-14", rows("1 1 1", [panel(), panel(), panel()])),
  frame("3koma-15", rows("1 1", [two({ gutter: 3, slopes: [0.15] }), panel()])),
  frame("3koma-16", rows("1 1 1", [panel(), panel(), panel()], { gutter: 8 })),
  frame("3koma-17", rows("3 2", [panel("top"), two({ gutter: 3 })])),

  // Four panels.
  frame("4koma-01", rows("1 1 1 1", [panel(), panel(), panel(), panel()])),
  frame("4koma-02", rows("1 1 1 1", [panel(), panel(), panel(), panel()], { gutter: 3 })),
  frame("4koma-03", rows("1 1", [two(), two()])),
  frame("4koma-05", rows("1 1 1", [panel(), two({ gutter: 3 }), panel()])),
  frame("4koma-06", rows("2 1 1", [panel(...wide), two(), panel()])),
  frame("4koma-07", cols("1 1", [rows("1 1", [panel(), panel()]), rows("2 1", [panel(), panel()])])),
  frame("4koma-08", rows("1 1 1 1", [panel(), panel(), panel(), panel()], { slopes: [0.06, -0.06, 0.06] })),
  frame("4koma-09", rows("2 1", [cols("1 2", [panel(), panel()], { gutter: 3 }), two({ gutter: 3 })])),
  page("4koma-10", rows("1 1 1 1", [panel(), panel(), panel(), panel()])),
  frame("4koma-11", rows("1 1", [cols("1 2", [panel(), panel()]), cols("2 1", [panel(), panel()])])),
  frame("4koma-12", rows("1 3", [cols("1 1 1", [panel(), panel(), panel()], { gutter: 3 }), panel()])),
  frame("4koma-13", rows("1 1", [two({ gutter: 3, slopes: [0.1] }), two({ gutter: 3, slopes: [-0.1] })])),

  // Five panels.
  frame("5koma-01", rows("1 1 1", [two(), panel(), two()])),
  frame("5koma-02", rows("1 1 1", [panel(), two({ gutter: 3 }), two({ gutter: 3 })])),
  frame("5koma-03", rows("1 1 1", [two(), two(), panel()])),
  frame("5koma-04", rows("2 1 1", [panel(...wide), two(), two()])),
  frame("5koma-05", rows("1 1 1 1 1", [panel(), panel(), panel(), panel(), panel()], { gutter: 3 })),
  frame("5koma-06", cols("1 1", [rows("1 1 1", [panel(), panel(), panel()]), rows("1 1", [panel(), panel()])])),
  frame(
    "5koma-06b",
    cols("1 1", [rows("1 1 1", [panel(), panel(), panel()], { slopes: [0.1, 0.1] }), rows("1 1", [panel(), panel()])]),
  ),
  frame(
    "5koma-07",
    rows("1 1", [
      cols("2 1", [panel(), panel()], { gutter: 3 }),
      cols("1 1 1", [panel(), panel(), panel()], { gutter: 3 }),
    ]),
  ),
  frame("5koma-08", rows("1 2 1", [panel(), cols("1 1 1", [panel(), panel(), panel()], { gutter: 3 }), panel()])),
  frame("5koma-09", rows("1 1 1", [panel(), two({ gutter: 3 }), two({ gutter: 3 })], { slopes: [0.08, -0.08] })),
  page("5koma-10", rows("2 1 1", [panel(), two(), two()])),

  // Six panels and more.
  frame("6koma-01", rows("1 1 1", [two(), two(), two()])),
  frame("6koma-02", rows("1 1 1", [two({ gutter: 3 }), two({ gutter: 3 }), two({ gutter: 3 })])),
  frame(
    "6koma-03",
    rows("1 1 1", [cols("2 1", [panel(), panel()]), cols("1 2", [panel(), panel()]), cols("2 1", [panel(), panel()])]),
  ),
  frame("6koma-04", rows("1 1 1 1", [panel(), two({ gutter: 3 }), two({ gutter: 3 }), panel()])),
  frame(
    "6koma-05",
    rows(
      "1 1 1",
      [two({ gutter: 3, slopes: [0.1] }), two({ gutter: 3, slopes: [-0.1] }), two({ gutter: 3, slopes: [0.1] })],
      {
        slopes: [0.07, -0.07],
      },
    ),
  ),
  frame("7koma-01", rows("1 1 1 1", [two(), panel(), two(), two()])),
  // Two four-panel strips side by side, a wide band between the strips.
  frame(
    "8koma-01",
    cols(
      "1 1",
      [rows("1 1 1 1", [panel(), panel(), panel(), panel()]), rows("1 1 1 1", [panel(), panel(), panel(), panel()])],
      {
        gutter: 8,
      },
    ),
  ),
  frame("8koma-02", rows("1 1 1 1", [two({ gutter: 3 }), two({ gutter: 3 }), two({ gutter: 3 }), two({ gutter: 3 })])),
];
