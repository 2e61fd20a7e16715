/*
 * Builds the page's bridge script by filling three markers in a fixed JavaScript source: this
 * start's key, the largest body the host takes, and the automation flag. In the page, `call` takes
 * the bulk path through the extension's function when that function exists and the call sends raw
 * bytes or names a command in `rawReplies`. Otherwise it POSTs to the app scheme with the key and
 * a length header. `listen` first registers the event with the host and only then stores the
 * handler, which the host reaches through `__emit`. The script returns early off the app scheme or
 * when the object already exists, and defines that object frozen and non-configurable.
 */
#include "platform/bridge_script.hpp"

#include "lib/request_body.hpp"

namespace brindlework {

// The length header on the scheme path is an upper bound, not an exact count. For a JSON text it
// is three bytes per UTF-16 unit, so a 100-unit text claims 300 bytes, which covers any UTF-8
// encoding of it. When the bulk path is used, a spare buffer is passed along for the reply. If the
// reply came back in some other buffer, the spare goes back on the list. Only buffers of at most
// 64 MiB are kept, and at most two.
std::string bridge_script(const std::string& key, AutomationMode automation) {
  // Replies: 200 resolves (JSON, or an ArrayBuffer for raw bytes); any other status rejects with the
  // reply's JSON string. Events are delivered by the host calling __emit. Calls with a raw body or a
  // raw reply go by descriptor through our web-process extension when it is loaded; it leaves one
  // function on the window, which is taken here before any page script runs.
  static const char* kSource = R"JS(
(() => {
  if (location.protocol !== "brindlework:" || window.__brindlework) return;
  const key = "@KEY@";
  const endpoint = "brindlework://localhost/__bridge/";
  const listeners = new Map();
  let nextListenerId = 1;
  const bulk = window.__brindleworkBulk && typeof window.__brindleworkBulk.call === "function" ? window.__brindleworkBulk : null;
  delete window.__brindleworkBulk;
  const rawReplies = new Set(["read_project_entry", "read_image_file", "read_project_picture"]);
  // Buffers that raw replies turned into blobs were copied into, kept for the next such reply: the
  // page then makes no new array per reply for the collector to find later.
  const spareReplyBuffers = [];
  const kLargestSpare = 64 * 1024 * 1024;
  // The longest body the host takes. A longer one is refused here, before it is copied anywhere; the
  // host would refuse it with the same text. A text's UTF-8 bytes are at least its UTF-16 units.
  const kLargestBody = @LARGEST_BODY@;
  const tooLarge = "the request body is larger than " + kLargestBody + " bytes";

  function viaBulk(name, args, raw, asBlob) {
    return new Promise((resolve, reject) => {
      const body = raw ? (args instanceof Uint8Array ? args : new Uint8Array(args)) : null;
      if (body && body.byteLength > kLargestBody) return reject(tooLarge);
      const json = raw ? null : JSON.stringify(args === undefined ? {} : args);
      const target = asBlob ? spareReplyBuffers.pop() || null : null;
      // 0 JSON reply, 1 raw bytes (the first `length` of the buffer), 2 rejection as JSON,
      // 3 the transport's own failure text.
      bulk.call(key, String(name), json, body, (status, value, length) => {
        if (target && value !== target) spareReplyBuffers.push(target);
        if (status === 1) {
          if (!asBlob) return resolve(value);
          const blob = new Blob([new Uint8Array(value, 0, length)], { type: "application/octet-stream" });
          if (value.byteLength <= kLargestSpare && spareReplyBuffers.length < 2) spareReplyBuffers.push(value);
          return resolve(blob);
        }
        if (status === 3) return reject(String(value));
        let decoded;
        try {
          decoded = JSON.parse(value);
        } catch (_) {
          return reject("the host answered with a malformed reply");
        }
        if (status === 0) resolve(decoded);
        else reject(typeof decoded === "string" ? decoded : JSON.stringify(decoded));
      }, target);
    });
  }

  async function viaScheme(name, args, raw, asBlob) {
    const body = raw ? args : JSON.stringify(args === undefined ? {} : args);
    if ((raw ? body.byteLength : body.length) > kLargestBody) throw tooLarge;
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
      if (type.startsWith("application/octet-stream")) return asBlob ? await response.blob() : await response.arrayBuffer();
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

  async function call(name, args, asBlob) {
    const raw = args instanceof Uint8Array || args instanceof ArrayBuffer;
    if (bulk && (raw || rawReplies.has(String(name)))) return viaBulk(name, args, raw, asBlob);
    return viaScheme(name, args, raw, asBlob);
  }

  // Resolves with the JSON reply, or an ArrayBuffer for raw bytes.
  function invoke(name, args) {
    return call(name, args, false);
  }

  // The same, but raw bytes come as a Blob, for callers that keep them in one.
  function invokeForBlob(name, args) {
    return call(name, args, true);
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
    value: Object.freeze({ invoke, invokeForBlob, listen, automation: @AUTOMATION@, __emit: emit, bulk: bulk !== null }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
)JS";
  // Each marker is replaced once, at its first occurrence. The source holds each marker exactly
  // once.
  std::string source = kSource;
  const std::string marker = "@KEY@";
  source.replace(source.find(marker), marker.size(), key);
  const std::string body_marker = "@LARGEST_BODY@";
  // The same limit the host applies, so the page's early refusal and the host's refusal agree.
  source.replace(source.find(body_marker), body_marker.size(), std::to_string(kMaxRequestBodySize));
  const std::string automation_marker = "@AUTOMATION@";
  // Written as a bare JavaScript literal, not a string, so the page sees a boolean.
  source.replace(source.find(automation_marker), automation_marker.size(),
                 automation == AutomationMode::On ? "true" : "false");
  return source;
}

}  // namespace brindlework
