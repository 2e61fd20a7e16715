// The pack manager never shows the host's own text: each failure becomes one of its own messages,
// chosen by what the host's text contains (the host's wording is part of the interface).

export type PackErrorKey =
  | "packs.errors.artwork"
  | "packs.errors.notPack"
  | "packs.errors.bundledPack"
  | "packs.errors.bundledPackRemove"
  | "packs.errors.multiplePacks"
  | "packs.errors.updateRequired"
  | "packs.errors.corrupt"
  | "packs.errors.generic";

// First match wins. "invalid" catches every refused archive or manifest (their kinds' texts begin
// with it) and the zip reader's structural failures; "JSON" every manifest that does not parse.
const RULES: ReadonlyArray<readonly [readonly string[], PackErrorKey]> = [
  [["pack.json is missing"], "packs.errors.notPack"],
  [["the bundled pack cannot be replaced"], "packs.errors.bundledPack"],
  [["the bundled pack cannot be removed"], "packs.errors.bundledPackRemove"],
  [["more than one pack"], "packs.errors.multiplePacks"],
  [["manifest version", "not supported"], "packs.errors.updateRequired"],
  [["missing asset", "unsafe", "invalid", "JSON"], "packs.errors.corrupt"],
];

export function packErrorKey(hostText: string): PackErrorKey {
  for (const [needles, key] of RULES) {
    if (needles.some((needle) => hostText.includes(needle))) return key;
  }
  return "packs.errors.generic";
}

const ALREADY_INSTALLED = "pack already installed:";

/** The id named by an "already installed" refusal, or null for any other failure. */
export function alreadyInstalledId(hostText: string): string | null {
  const at = hostText.indexOf(ALREADY_INSTALLED);
  return at < 0 ? null : hostText.slice(at + ALREADY_INSTALLED.length).trim();
}

// "pack artwork is larger than 8 MiB: art/big.svg" and its kin: the file comes after the reason.
const REFUSED_ARTWORK =
  /pack artwork (?:is larger than [^:]+|has more than \d+ elements|expands its entities too far|refers to an external entity|is not well-formed XML(?: \(line \d+\))?): (.+)$/s;

/** The pack file named by a refusal of its artwork, or null for any other failure. */
export function refusedArtworkFile(hostText: string): string | null {
  return REFUSED_ARTWORK.exec(hostText)?.[1] ?? null;
}

/** The manager's message for a failure, with the file it names when it names one. */
export interface PackErrorMessage {
  key: PackErrorKey;
  file?: string;
}

export function packErrorMessage(hostText: string): PackErrorMessage {
  const file = refusedArtworkFile(hostText);
  return file === null ? { key: packErrorKey(hostText) } : { key: "packs.errors.artwork", file };
}
