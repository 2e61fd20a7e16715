// The project document model: paper geometry, schema, identifiers, factories and entry paths.
export * from "./paper";
export * from "./schema";
export * from "./ids";
export * from "./entryPaths";
export * from "./project";
export * from "./projectErrors";
export * from "./requiredPacks";
export * from "./textLimits";
export * from "./bubbleOpacity";
