// Project files: the archive layout, writing and reading archives, versions and required packs.
export {
  backgroundEntryPath,
  layerImageEntryPath,
  mosaicMaskEntryPath,
  mosaicNoriEntryPath,
  panelImageEntryPath,
  uploadEntryPath,
} from "../document/entryPaths";
export * from "./binaryFrame";
export * from "./archiveLayout";
export * from "./writeProjectArchive";
export * from "./readProjectArchive";
export * from "./projectVersions";
export * from "./requiredPacks";
export * from "./projectDialogs";
