import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { Dialog, DialogContent, DialogTitle } from "./dialog";

afterEach(cleanup);

describe("DialogContent", () => {
  it("renders the overlay, then the content with the children before a labelled close button", () => {
    render(
      <Dialog open>
        <DialogContent className="missing-packs" closeLabel="Dismiss" aria-describedby={undefined}>
          <DialogTitle>Missing asset packs</DialogTitle>
        </DialogContent>
      </Dialog>,
    );
    const dialog = screen.getByRole("dialog");
    expect(dialog.className).toBe("dialog-content missing-packs");
    expect(document.querySelector(".dialog-overlay")).not.toBeNull();
    const title = screen.getByText("Missing asset packs");
    expect(title.className).toBe("dialog-title");
    const close = screen.getByRole("button", { name: "Dismiss" });
    expect(close.className).toBe("dialog-close");
    expect(dialog.lastElementChild).toBe(close);
  });
});
