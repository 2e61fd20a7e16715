import type { ReactNode } from "react";

export interface ToolPanelProps {
  title: string;
  heading?: ReactNode;
  tutorialTarget?: string;
  children?: ReactNode;
}

/** The shell of every tool panel: a titled column beside the rail that scrolls on its own. */
export function ToolPanel({ title, heading, tutorialTarget, children }: ToolPanelProps) {
  return (
    <aside id="tvk-tool-panel" className="tvk-tool-panel" aria-label={title} data-tutorial-target={tutorialTarget}>
      <h2 className="tvk-tool-panel-heading">{heading ?? title}</h2>
      <div className="tvk-tool-panel-body">{children}</div>
    </aside>
  );
}
