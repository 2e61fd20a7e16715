import { ChevronLeft, ChevronRight, X } from "lucide-react";
import { useEffect, useRef, type CSSProperties } from "react";
import { createPortal } from "react-dom";
import { useTranslation } from "react-i18next";
import { Button } from "../shared/Button";
import { tutorialPopoverPosition } from "./tutorialGeometry";
import { LAST_TUTORIAL_STEP, TUTORIAL_STEPS } from "./tutorialSteps";
import { useTutorialSpotlight } from "./useTutorialSpotlight";

export interface TutorialOverlayProps {
  open: boolean;
  step: number;
  onStepChange: (step: number) => void;
  /** Called when the tour is finished, whichever way. */
  onComplete: () => void;
}

/** The guided tour: the shaded window with its spotlight and the current step's dialog. */
export function TutorialOverlay(props: TutorialOverlayProps) {
  if (!props.open) return null;
  return createPortal(<OpenTutorial {...props} />, document.body);
}

function OpenTutorial({ step, onStepChange, onComplete }: TutorialOverlayProps) {
  const { t } = useTranslation();
  const spotlight = useTutorialSpotlight(TUTORIAL_STEPS[step]);
  const popover = useRef<HTMLElement>(null);

  // Finishing by any way also ends the automatic opening at start (Escape: `finishTutorial`).
  const finish = () => {
    onStepChange(0);
    onComplete();
  };

  useEffect(() => {
    const frame = requestAnimationFrame(() => popover.current?.focus());
    return () => cancelAnimationFrame(frame);
  }, [step]);

  const rect = spotlight?.rect;
  const placed = spotlight ? tutorialPopoverPosition(spotlight.rect, spotlight.viewport) : null;
  const popoverStyle: CSSProperties | undefined = placed ? { left: placed.left, top: placed.top } : undefined;
  const isLast = step === LAST_TUTORIAL_STEP;

  return (
    <div className="tutorial-layer">
      <svg className="tutorial-overlay" width="100%" height="100%" aria-hidden="true">
        <defs>
          <mask id="tutorial-spotlight-mask" maskUnits="userSpaceOnUse" x="0" y="0" width="100%" height="100%">
            <rect x="0" y="0" width="100%" height="100%" fill="white" />
            {rect ? (
              <rect
                x={rect.left}
                y={rect.top}
                width={rect.right - rect.left}
                height={rect.bottom - rect.top}
                rx="10"
                ry="10"
                fill="black"
              />
            ) : null}
          </mask>
        </defs>
        <rect
          className="tutorial-overlay-shade"
          x="0"
          y="0"
          width="100%"
          height="100%"
          fill="#000000"
          fillOpacity="0.6"
          mask="url(#tutorial-spotlight-mask)"
        />
      </svg>
      {rect ? (
        <div
          className="tutorial-focus-ring"
          style={{ left: rect.left, top: rect.top, width: rect.right - rect.left, height: rect.bottom - rect.top }}
        />
      ) : null}
      <section
        ref={popover}
        className={placed ? "tutorial-popover" : "tutorial-popover is-centered"}
        style={popoverStyle}
        role="dialog"
        aria-modal="true"
        aria-labelledby="tutorial-title"
        aria-describedby="tutorial-description"
        tabIndex={-1}
      >
        <button type="button" className="tutorial-close" aria-label={t("common.dismiss")} onClick={finish}>
          <X aria-hidden="true" />
        </button>
        <div className="dialog-header">
          <span className="tutorial-progress">
            {t("tutorial.progress", { current: step + 1, total: TUTORIAL_STEPS.length })}
          </span>
          <h2 className="dialog-title" id="tutorial-title">
            {t(`tutorial.steps.${step}.title`)}
          </h2>
          <p className="dialog-description" id="tutorial-description">
            {t(`tutorial.steps.${step}.description`)}
          </p>
        </div>
        <div className="dialog-footer">
          <Button
            variant="outline"
            className="tutorial-previous"
            disabled={step === 0}
            onClick={() => onStepChange(step - 1)}
          >
            <ChevronLeft aria-hidden="true" />
            {t("tutorial.previous")}
          </Button>
          {isLast ? (
            <Button className="tutorial-finish" onClick={finish}>
              {t("tutorial.finish")}
            </Button>
          ) : (
            <Button className="tutorial-next" onClick={() => onStepChange(step + 1)}>
              {t("tutorial.next")}
              <ChevronRight aria-hidden="true" />
            </Button>
          )}
        </div>
      </section>
    </div>
  );
}
