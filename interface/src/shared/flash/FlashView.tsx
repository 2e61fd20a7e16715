import { Check, X } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { FlashMessage } from "./useFlash";

export interface FlashViewProps {
  flash: FlashMessage | null;
  onDismiss: () => void;
}

export function FlashView({ flash, onDismiss }: FlashViewProps) {
  if (!flash) return null;
  // A new element for every message, even of the same key, so its entrance plays again.
  return <FlashBanner key={flash.id} messageKey={flash.messageKey} onDismiss={onDismiss} />;
}

function FlashBanner({ messageKey, onDismiss }: { messageKey: string; onDismiss: () => void }) {
  const { t } = useTranslation();
  return (
    <div className="tvk-flash" role="status" aria-live="polite">
      <span className="tvk-flash-icon" aria-hidden="true">
        <Check size={13} strokeWidth={3} />
      </span>
      <span className="tvk-flash-text">{t(messageKey)}</span>
      <button type="button" className="tvk-flash-dismiss" aria-label={t("common.dismiss")} onClick={onDismiss}>
        <X size={13} aria-hidden="true" />
      </button>
    </div>
  );
}
