import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { Button } from "./Button";

afterEach(cleanup);

describe("Button", () => {
  it.each([
    [{}, "button button-default button-size-default"],
    [{ variant: "outline" as const, size: "sm" as const }, "button button-outline button-size-sm"],
    [
      { variant: "ghost" as const, size: "lg" as const, className: "tutorial-next" },
      "button button-ghost button-size-lg tutorial-next",
    ],
  ])("%o has the classes %s", (props, classes) => {
    render(<Button {...props}>Next</Button>);
    expect(screen.getByRole("button", { name: "Next" }).className).toBe(classes);
  });

  it("does not submit a surrounding form unless asked to", () => {
    render(
      <form>
        <Button>Plain</Button>
        <Button type="submit">Send</Button>
      </form>,
    );
    expect(screen.getByRole("button", { name: "Plain" }).getAttribute("type")).toBe("button");
    expect(screen.getByRole("button", { name: "Send" }).getAttribute("type")).toBe("submit");
  });

  it("lends its look to the single child with asChild", () => {
    render(
      <Button asChild variant="outline">
        <a href="#packs">Packs</a>
      </Button>,
    );
    const link = screen.getByRole("link", { name: "Packs" });
    expect(link.className).toBe("button button-outline button-size-default");
    expect(screen.queryByRole("button")).toBeNull();
  });
});
