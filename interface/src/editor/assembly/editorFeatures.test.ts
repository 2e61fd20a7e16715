import { describe, expect, it } from "vitest";
import { assembleEditor, type RailTool } from "./editorFeatures";

const icon = () => null;
const tool = (id: string, rank: number): RailTool => ({ id, icon, rank });

describe("the rail's tools", () => {
  it("stand in the order of their ranks, whichever feature brings them", () => {
    const assembly = assembleEditor([
      { name: "late", tools: [tool("c", 30), tool("a", 10)] },
      { name: "early", tools: [tool("b", 20)] },
    ]);
    expect(assembly.tools.map(({ id }) => id)).toEqual(["a", "b", "c"]);
  });

  it("refuse one tool brought by two features", () => {
    expect(() =>
      assembleEditor([
        { name: "one", tools: [tool("a", 10)] },
        { name: "two", tools: [tool("a", 20)] },
      ]),
    ).toThrow("editor features one and two both fill the a tool");
  });
});
