#include "platform/bridge_script.hpp"

namespace brindlework {

std::string bridge_script(const std::string& key, AutomationMode automation) {
  // Replies: 200 resolves (JSON, or an ArrayBuffer for raw bytes); any other status rejects with the
  // reply's JSON string. Events are delivered by the host calling __emit.
  static const char* kSource = R"JS(
(() => {
  if (location.protocol !== "brindlework:" || window.__brindlework) return;
  const key = "@KEY@";
  const endpoint = "brindlework://localhost/__bridge/";
  const listeners = new Map();
  let nextListenerId = 1;

  async function invoke(name, args) {
    const raw = args instanceof Uint8Array || args instanceof ArrayBuffer;
    const body = raw ? args : JSON.stringify(args === undefined ? {} : args);
    let response;
    try {
      response = await fetch(endpoint + encodeURIComponent(String(name)), {
        method: "POST",
        cache: "no-store",
        headers: {
          "Content-Type": raw ? "application/octet-stream" : "application/json",
          "X-Brindlework-Key": key,
          "X-Brindlework-Length": String(raw ? body.byteLength : body.length * 3),
        },
        body,
      });
    } catch (error) {
      throw "the host did not answer: " + String(error && error.message ? error.message : error);
    }
    const type = response.headers.get("Content-Type") || "";
    if (response.ok) {
      if (type.startsWith("application/octet-stream")) return await response.arrayBuffer();
      return await response.json();
    }
    let text;
    try {
      text = await response.json();
    } catch (_) {
      text = "the host answered with status " + response.status;
    }
    throw typeof text === "string" ? text : JSON.stringify(text);
  }

  async function listen(event, handler) {
    await invoke("plugin:event|listen", { event: String(event) });
    const id = nextListenerId++;
    let handlers = listeners.get(event);
    if (!handlers) listeners.set(event, (handlers = new Map()));
    handlers.set(id, handler);
    return () => {
      const current = listeners.get(event);
      if (current) current.delete(id);
    };
  }

  function emit(event, payload) {
    const handlers = listeners.get(event);
    if (!handlers) return;
    for (const handler of Array.from(handlers.values())) {
      try {
        handler(payload);
      } catch (error) {
        setTimeout(() => { throw error; });
      }
    }
  }

  Object.defineProperty(window, "__brindlework", {
    value: Object.freeze({ invoke, listen, automation: @AUTOMATION@, __emit: emit }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
)JS";
  std::string source = kSource;
  const std::string marker = "@KEY@";
  source.replace(source.find(marker), marker.size(), key);
  const std::string automation_marker = "@AUTOMATION@";
  source.replace(source.find(automation_marker), automation_marker.size(),
                 automation == AutomationMode::On ? "true" : "false");
  return source;
}

}  // namespace brindlework
