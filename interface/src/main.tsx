import { StrictMode } from "react";
import { createRoot } from "react-dom/client";

function Placeholder() {
  return <div id="brindlework-app">Brindlework</div>;
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <Placeholder />
  </StrictMode>,
);
