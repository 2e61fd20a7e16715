// The editor as the stage benchmarks start it: English, the tour done, a fixed window, and the
// software renderer the program itself picks without a GPU (some WebKitGTK releases present a frame
// only every second or so with the default one). Answers the session once the stage is shown.
import { launch } from "./harness.mjs";

export async function launchStageBench({ scriptTimeout }) {
  const session = await launch({
    localStorage: {
      "tavrinok.language": "en",
      "tavrinok-tutorial-completed-v1": "true",
    },
    env: { WEBKIT_DISABLE_DMABUF_RENDERER: "1" },
  });
  try {
    await session.setScriptTimeout(scriptTimeout);
    await session.setWindowRect({ width: 1280, height: 800 });
    await session.waitFor(
      `return document.querySelector(".tvk-viewport .tvk-stage");`,
    );
    return session;
  } catch (error) {
    await session.close();
    throw error;
  }
}
