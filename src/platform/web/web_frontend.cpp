#include "platform/web/web_frontend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <map>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/application.h"
#include "platform/components.h"
#include "platform/haptics.h"
#include "platform/ui.h"
#include "platform/web/audio_router.h"
#include "platform/web/keyed_text_medium.h"
#include "platform/web/touch_tracker.h"

// ---- The page's side ---------------------------------------------------------------------------
// Everything the browser does is here, as small JavaScript functions over the page's canvas.
// Module.tq holds the page-side state (context, sizes, audio graph).

// clang-format off
EM_JS(void, tq_init, (), {
  var canvas = document.getElementById('canvas');
  var t = {
    canvas: canvas, ctx: canvas.getContext('2d', {alpha: false}), cssW: 0, cssH: 0,
    font: 'system-ui, -apple-system, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif',
    audio: null, unlockedNow: false, clips: {}, sources: {}, firstFrameAt: 0, frames: 0
  };
  Module.tq = t;
  /* Browsers let sound start only from a touch or a key: the first one opens the audio. */
  var unlock = function() {
    if (!t.audio) {
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      try { t.audio = new Ctx(); } catch (e) { return; }
      t.unlockedNow = true;
    }
    if (t.audio.state === 'suspended' && !document.hidden) t.audio.resume();
  };
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function(type) {
    window.addEventListener(type, unlock, true);
  });
  /* A small read-only view for browser tests: where things are on the page, what they say. */
  var ask = function(fn, arg) {
    var n = lengthBytesUTF8(arg) + 1, p = _malloc(n);
    stringToUTF8(arg, p, n);
    var out = JSON.parse(UTF8ToString(fn(p)));
    _free(p);
    return out;
  };
  var toPage = function(o) {
    var box = t.canvas.getBoundingClientRect(), k = t.cssW / t.canvas.width;
    o.x = box.left + o.px * k;
    o.y = box.top + (t.canvas.height - o.py) * k;
    o.width = 2 * (o.hx || 0) * k;
    o.height = 2 * (o.hy || 0) * k;
    delete o.px; delete o.py; delete o.hx; delete o.hy;
    return o;
  };
  window.trovique = Object.freeze({
    inspect: function(name) {
      var o = ask(_tq_hook_inspect, String(name));
      return o.found ? toPage(o) : o;
    },
    find: function(tag) { return ask(_tq_hook_find, String(tag)).map(toPage); },
    state: function() {
      var o = JSON.parse(UTF8ToString(_tq_hook_state()));
      o.firstFrameMs = t.firstFrameAt;
      return o;
    },
    /* What the next frame draws: every text with its size in CSS pixels. */
    texts: function() {
      t.textsWanted = true;
      return new Promise(function(resolve) {
        var wait = function() { if (t.textsWanted) requestAnimationFrame(wait); else resolve(t.texts); };
        requestAnimationFrame(wait);
      });
    },
    /* Every control a press can reach now, with its box on the page. */
    controls: function() { return JSON.parse(UTF8ToString(_tq_hook_controls())).map(toPage); }
  });
});

EM_JS(void, tq_layout, (int* out), {
  var t = Module.tq;
  var vw = Math.max(1, window.innerWidth), vh = Math.max(1, window.innerHeight);
  /* The game is 9:16: wider screens get bars at the sides, narrower ones the whole page. */
  var w = Math.min(vw, Math.floor(vh * 9 / 16)), h = vh;
  if (w !== t.cssW || h !== t.cssH) {
    t.canvas.style.width = w + 'px';
    t.canvas.style.height = h + 'px';
    t.cssW = w;
    t.cssH = h;
  }
  /* Filling the canvas is most of a frame's cost and grows with its pixels: past about 0.9
     million the picture gains little sharpness on a phone and loses frames, so the backing store
     stops there (the page scales it up). */
  var dpr = Math.min(window.devicePixelRatio || 1, Math.sqrt(900000 / (w * h)));
  dpr = Math.max(1, dpr);
  var bw = Math.max(1, Math.round(w * dpr)), bh = Math.max(1, Math.round(h * dpr));
  if (t.canvas.width !== bw || t.canvas.height !== bh) {
    t.canvas.width = bw;
    t.canvas.height = bh;
  }
  /* A phone held sideways: a touch screen whose short side is a phone's, wider than tall. */
  if (t.coarse === undefined) t.coarse = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;
  var coarse = !!(t.coarse && t.coarse.matches);
  HEAP32[out >> 2] = bw;
  HEAP32[(out >> 2) + 1] = bh;
  HEAP32[(out >> 2) + 2] = w;
  HEAP32[(out >> 2) + 3] = h;
  HEAP32[(out >> 2) + 4] = coarse && vw > vh && vh <= 520 ? 1 : 0;
});

EM_JS(void, tq_draw, (const float* cmds, int count, const float* points, const char* chars), {
  var t = Module.tq, ctx = t.ctx, F = HEAPF32, H = t.canvas.height;
  var c = cmds >> 2, p0 = points >> 2;
  var fill = "", font = "", align = "";
  var ch = function(v) { return v <= 0 ? 0 : v >= 1 ? 255 : Math.round(v * 255); };
  /* Each fill() is rasterised on its own and that is most of a frame: opaque shapes of one colour
     that follow each other go into one path filled once. Every outline in it turns the same way,
     so where they overlap the non-zero rule fills them as the separate fills would. */
  var open = false;
  var flush = function() { if (open) { ctx.fill(); open = false; } };
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.textBaseline = 'middle';
  ctx.globalAlpha = 1;
  for (var i = 0; i < count; i++, c += 16) {
    var kind = F[c];
    var a = F[c + 4];
    var style = 'rgba(' + ch(F[c + 1]) + ',' + ch(F[c + 2]) + ',' + ch(F[c + 3]) + ',' +
                (a <= 0 ? 0 : a >= 1 ? 1 : a) + ')';
    if (style !== fill) { flush(); ctx.fillStyle = style; fill = style; }
    var cx = F[c + 7], cy = H - F[c + 8];
    var shape = kind === 0 || kind === 1 || (kind === 2 && F[c + 11] > 0 && F[c + 9] > 0 && F[c + 10] > 0);
    if (shape && !open) ctx.beginPath();
    if (kind === 0) {
      var first = F[c + 5], n = F[c + 6], q = p0 + first * 2, turn = 0;
      for (var k = 0; k < n; k++) {
        var u = q + 2 * k, v = q + 2 * ((k + 1) % n);
        turn += F[u] * F[v + 1] - F[v] * F[u + 1];
      }
      /* Clockwise on screen, like the arcs below (the points have y upwards). */
      var from = turn > 0 ? n - 1 : 0, by = turn > 0 ? -1 : 1;
      ctx.moveTo(F[q + 2 * from], H - F[q + 2 * from + 1]);
      for (var k = 1; k < n; k++) {
        var e = q + 2 * (from + by * k);
        ctx.lineTo(F[e], H - F[e + 1]);
      }
      ctx.closePath();
    } else if (kind === 1) {
      ctx.moveTo(cx + F[c + 11], cy);
      ctx.arc(cx, cy, F[c + 11], 0, 2 * Math.PI);
      ctx.closePath();
    } else if (kind === 2) {
      var hx = F[c + 9], hy = F[c + 10];
      var r = Math.max(0, Math.min(F[c + 11], hx, hy));
      var x0 = cx - hx, x1 = cx + hx, y0 = cy - hy, y1 = cy + hy;
      if (!shape) {
        flush();
        ctx.fillRect(x0, y0, 2 * hx, 2 * hy);
      } else {
        ctx.moveTo(x0 + r, y0);
        ctx.lineTo(x1 - r, y0);
        ctx.arc(x1 - r, y0 + r, r, -Math.PI / 2, 0);
        ctx.lineTo(x1, y1 - r);
        ctx.arc(x1 - r, y1 - r, r, 0, Math.PI / 2);
        ctx.lineTo(x0 + r, y1);
        ctx.arc(x0 + r, y1 - r, r, Math.PI / 2, Math.PI);
        ctx.lineTo(x0, y0 + r);
        ctx.arc(x0 + r, y0 + r, r, Math.PI, 1.5 * Math.PI);
        ctx.closePath();
      }
    } else if (kind === 3) {
      flush();
      var f = (F[c + 14] ? 'bold ' : "") + F[c + 12].toFixed(1) + 'px ' + t.font;
      if (f !== font) { ctx.font = f; font = f; }
      var al = F[c + 13] === 0 ? 'left' : F[c + 13] === 2 ? 'right' : 'center';
      if (al !== align) { ctx.textAlign = al; align = al; }
      ctx.fillText(UTF8ToString(chars + F[c + 5], F[c + 6]), cx, cy);
    }
    if (shape) {
      if (a >= 1) open = true; else ctx.fill();
    }
  }
  flush();
  t.frames++;
  if (t.textsWanted) {
    /* For the browser tests only: the texts of this frame, at their CSS pixel size. */
    var k = t.cssW / t.canvas.width, out = [];
    for (var j = 0, d = cmds >> 2; j < count; j++, d += 16) {
      if (F[d] === 3) out.push({text: UTF8ToString(chars + F[d + 5], F[d + 6]), size: F[d + 12] * k});
    }
    t.texts = out;
    t.textsWanted = false;
  }
  if (!t.firstFrameAt) {
    t.firstFrameAt = performance.now();
    var loading = document.getElementById('loading');
    if (loading) loading.remove();
  }
});

EM_JS(void, tq_vibrate, (int ms), {
  if (navigator.vibrate) {
    try { navigator.vibrate(ms); } catch (e) {}
  }
});

/* The screen stays on during play: a wake lock, asked for again after the page was hidden (the
   browser lets it go then). */
EM_JS(void, tq_wake_lock, (int wanted), {
  var t = Module.tq;
  t.wakeWanted = !!wanted;
  if (!navigator.wakeLock) return;
  if (wanted && !t.wakeLock && !t.wakeAsking && !document.hidden) {
    t.wakeAsking = true;
    navigator.wakeLock.request('screen').then(function(lock) {
      t.wakeAsking = false;
      if (!t.wakeWanted) { lock.release(); return; }
      t.wakeLock = lock;
      lock.addEventListener('release', function() { if (t.wakeLock === lock) t.wakeLock = null; });
    }, function() { t.wakeAsking = false; });
  } else if (!wanted && t.wakeLock) {
    var held = t.wakeLock;
    t.wakeLock = null;
    held.release();
  }
});

EM_JS(int, tq_wake_locked, (), { return Module.tq.wakeLock ? 1 : 0; });

EM_JS(int, tq_prefers_reduced_motion, (), {
  return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});

EM_JS(int, tq_installed, (), {
  return window.matchMedia &&
         window.matchMedia('(display-mode: standalone), (display-mode: fullscreen)').matches ? 1 : 0;
});

EM_JS(int, tq_audio_take_unlocked, (), {
  var t = Module.tq;
  if (!t.unlockedNow) return 0;
  t.unlockedNow = false;
  return 1;
});

EM_JS(int, tq_audio_clip, (int id, const int16_t* pcm, int frames, int channels, int rate), {
  var t = Module.tq;
  if (!t.audio) return 0;
  var buffer;
  try { buffer = t.audio.createBuffer(channels, Math.max(1, frames), rate); } catch (e) { return 0; }
  var base = pcm >> 1;
  for (var chn = 0; chn < channels; chn++) {
    var data = buffer.getChannelData(chn);
    for (var i = 0; i < frames; i++) data[i] = HEAP16[base + i * channels + chn] / 32768;
  }
  t.clips[id] = buffer;
  return 1;
});

EM_JS(void, tq_audio_op, (int op, int source, int clip, int loop, float volume, int other), {
  var t = Module.tq, ctx = t.audio;
  if (!ctx) return;
  var get = function(id) {
    var s = t.sources[id];
    if (!s) {
      s = {gain: ctx.createGain(), own: null, shots: []};
      s.gain.connect(ctx.destination);
      t.sources[id] = s;
    }
    return s;
  };
  var halt = function(node) { try { node.stop(); } catch (e) {} node.disconnect(); };
  var start = function(s, buffer, looping) {
    var node = ctx.createBufferSource();
    node.buffer = buffer;
    node.loop = !!looping;
    node.connect(s.gain);
    node.start();
    return node;
  };
  var s;
  if (op === 0) {
    /* Play: the source's own clip starts again from the top. */
    s = get(source);
    s.gain.gain.value = volume;
    if (s.own) halt(s.own);
    s.own = t.clips[clip] ? start(s, t.clips[clip], loop) : null;
  } else if (op === 1) {
    s = get(source);
    s.gain.gain.value = volume;
    if (!t.clips[clip]) return;
    var shot = start(s, t.clips[clip], false);
    s.shots.push(shot);
    shot.onended = function() {
      var k = s.shots.indexOf(shot);
      if (k >= 0) s.shots.splice(k, 1);
      shot.disconnect();
    };
  } else if (op === 2) {
    s = t.sources[source];
    if (s && s.own) { halt(s.own); s.own = null; }
  } else if (op === 3) {
    get(source).gain.gain.value = volume;
  } else if (op === 4) {
    s = t.sources[source];
    if (!s) return;
    if (s.own) halt(s.own);
    s.shots.forEach(halt);
    s.gain.disconnect();
    delete t.sources[source];
  } else if (op === 5) {
    /* Adopt: the old source's sounds go on under the new id. */
    s = t.sources[other];
    if (!s) return;
    delete t.sources[other];
    if (t.sources[source]) {
      var old = t.sources[source];
      if (old.own) halt(old.own);
      old.shots.forEach(halt);
      old.gain.disconnect();
    }
    s.gain.gain.value = volume;
    t.sources[source] = s;
  }
});

EM_JS(void, tq_audio_pause, (int paused), {
  var ctx = Module.tq.audio;
  if (!ctx) return;
  if (paused) { ctx.suspend(); } else if (ctx.state === 'suspended') { ctx.resume(); }
});

/* Keys and texts cross as bytes with their length, never as C strings: a text may hold a NUL.
   Copies and moves stay inside the page, so what is kept aside is the stored text exactly, even
   one that is not valid UTF-16 (a lone surrogate). */
EM_JS(char*, tq_storage_get, (const char* key, int keyLen, int* outLen), {
  var text = null;
  try {
    text = window.localStorage.getItem(new TextDecoder().decode(HEAPU8.subarray(key, key + keyLen)));
  } catch (e) { text = null; }
  if (text === null) return 0;
  var bytes = new TextEncoder().encode(text);
  var p = _malloc(bytes.length + 1);
  HEAPU8.set(bytes, p);
  HEAP32[outLen >> 2] = bytes.length;
  return p;
});

EM_JS(int, tq_storage_set, (const char* key, int keyLen, const char* text, int textLen), {
  try {
    window.localStorage.setItem(new TextDecoder().decode(HEAPU8.subarray(key, key + keyLen)),
                                new TextDecoder().decode(HEAPU8.subarray(text, text + textLen)));
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, tq_storage_remove, (const char* key, int keyLen), {
  try {
    window.localStorage.removeItem(new TextDecoder().decode(HEAPU8.subarray(key, key + keyLen)));
  } catch (e) {}
});

EM_JS(int, tq_storage_has, (const char* key, int keyLen), {
  try {
    var k = new TextDecoder().decode(HEAPU8.subarray(key, key + keyLen));
    return window.localStorage.getItem(k) === null ? 0 : 1;
  } catch (e) {
    return 0;
  }
});

/* move: the text leaves `from` first, so that its room is free for the copy; put back when the
   copy is refused. */
EM_JS(int, tq_storage_copy, (const char* from, int fromLen, const char* to, int toLen, int move), {
  var s = window.localStorage, f, t, text;
  try {
    f = new TextDecoder().decode(HEAPU8.subarray(from, from + fromLen));
    t = new TextDecoder().decode(HEAPU8.subarray(to, to + toLen));
    text = s.getItem(f);
  } catch (e) { return 0; }
  if (text === null) return 0;
  if (move) { try { s.removeItem(f); } catch (e) { return 0; } }
  try {
    s.setItem(t, text);
    return 1;
  } catch (e) {
    if (move) { try { s.setItem(f, text); } catch (e2) {} }
    return 0;
  }
});

EM_JS(char*, tq_language, (), {
  var lang = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
  var n = lengthBytesUTF8(lang) + 1;
  var p = _malloc(n);
  stringToUTF8(lang, p, n);
  return p;
});

EM_JS(int, tq_open_url, (const char* url), {
  var w = window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
  return 1;
});

/* A page cannot close its tab; an installed app's own window can close. */
EM_JS(void, tq_quit, (), {
  var app = window.matchMedia &&
            window.matchMedia('(display-mode: standalone), (display-mode: fullscreen)').matches;
  if (app) window.close();
});

// clang-format on

namespace platform::web {

namespace {

class LocalStorage : public TextStorage {
 public:
  std::optional<std::string> Get(const std::string& key) override {
    int length = 0;
    char* text = tq_storage_get(key.data(), Length(key), &length);
    if (!text) return std::nullopt;
    std::string out(text, static_cast<size_t>(length));
    std::free(text);
    return out;
  }
  bool Set(const std::string& key, const std::string& text) override {
    return tq_storage_set(key.data(), Length(key), text.data(), Length(text)) != 0;
  }
  void Remove(const std::string& key) override { tq_storage_remove(key.data(), Length(key)); }
  bool Has(const std::string& key) override { return tq_storage_has(key.data(), Length(key)) != 0; }
  bool Copy(const std::string& from, const std::string& to) override {
    return tq_storage_copy(from.data(), Length(from), to.data(), Length(to), 0) != 0;
  }
  bool Move(const std::string& from, const std::string& to) override {
    return tq_storage_copy(from.data(), Length(from), to.data(), Length(to), 1) != 0;
  }

 private:
  static int Length(const std::string& s) { return static_cast<int>(s.size()); }
};

class LocalStorageMedium : public StoreMedium {
 public:
  LocalStorageMedium() : medium_(storage_, kStorageKey) {}
  bool Load(StoreValues& out, std::string& error) override {
    if (medium_.Load(out, error)) return true;
    error = "localStorage \"" + medium_.Key() + "\": " + error;
    return false;
  }
  bool Save(const StoreValues& values, std::string& error) override {
    return medium_.Save(values, error);
  }

 private:
  LocalStorage storage_;
  KeyedTextMedium medium_;
};

// The audio device of the page, fed by the router.
class WebAudioSink : public AudioSink {
 public:
  enum Op { kPlay = 0, kOneShot, kStop, kVolume, kRelease, kAdopt };

  void Play(uint32_t source, const AudioClip& clip, bool loop, float volume) override {
    tq_audio_op(kPlay, static_cast<int>(source), ClipId(clip), loop ? 1 : 0, volume, 0);
  }
  void OneShot(uint32_t source, const AudioClip& clip, float volume) override {
    tq_audio_op(kOneShot, static_cast<int>(source), ClipId(clip), 0, volume, 0);
  }
  void Stop(uint32_t source) override { tq_audio_op(kStop, static_cast<int>(source), 0, 0, 0, 0); }
  void SetVolume(uint32_t source, float volume) override {
    tq_audio_op(kVolume, static_cast<int>(source), 0, 0, volume, 0);
  }
  void Release(uint32_t source) override {
    tq_audio_op(kRelease, static_cast<int>(source), 0, 0, 0, 0);
  }
  void Adopt(uint32_t from, uint32_t to, float volume) override {
    tq_audio_op(kAdopt, static_cast<int>(to), 0, 0, volume, static_cast<int>(from));
  }

 private:
  // Each clip becomes an AudioBuffer once, the first time it sounds.
  int ClipId(const AudioClip& clip) {
    auto it = clips_.find(&clip);
    if (it != clips_.end()) return it->second;
    const int id = static_cast<int>(clips_.size()) + 1;
    const int channels = clip.channels > 0 ? clip.channels : 1;
    const int frames = static_cast<int>(clip.samples.size()) / channels;
    if (!tq_audio_clip(id, clip.samples.data(), frames, channels, clip.sampleRate)) return 0;
    clips_[&clip] = id;
    return id;
  }
  std::map<const AudioClip*, int> clips_;
};

// Pulses through the Vibration API; silently nothing where the browser has none.
class WebHaptics : public Haptics {
 public:
  void Play(Pulse pulse) override { tq_vibrate(ShapeOf(pulse).milliseconds); }
};

struct Frontend {
  std::unique_ptr<Engine> engine;
  TouchTracker touches;
  AudioRouter router;
  WebAudioSink sink;
  bool audioOn = false;
  FrameInput pending;  // keys and focus gathered between frames
  DrawList list;
  std::vector<float> packed;
  double last = 0;
  double sinceRun = 0;
  int backingW = 1, backingH = 1, cssW = 1, cssH = 1;
  bool mouseDown = false;
  bool quitHandled = false;
  std::function<void(Engine&)> afterFirstFrame;
  bool firstFrameDrawn = false;
  bool sideways = false;
  bool wakeWanted = false;
  // What the frames cost, for the test hook.
  double workMs = 0, workMsMax = 0;
  int workFrames = 0;
};

Frontend* g = nullptr;

constexpr double kMaxFrameTime = 0.1;  // after a stall (a hidden tab) time does not leap
constexpr int kMouseTouchId = -1;

Vec2 ToPixels(double cssX, double cssY) {
  const double sx = static_cast<double>(g->backingW) / g->cssW;
  const double sy = static_cast<double>(g->backingH) / g->cssH;
  return {static_cast<float>(cssX * sx), static_cast<float>(g->backingH - cssY * sy)};
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  TouchTracker::Event ev = TouchTracker::Event::Move;
  if (type == EMSCRIPTEN_EVENT_TOUCHSTART) ev = TouchTracker::Event::Start;
  if (type == EMSCRIPTEN_EVENT_TOUCHEND) ev = TouchTracker::Event::End;
  if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) ev = TouchTracker::Event::Cancel;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& p = e->touches[i];
    if (!p.isChanged) continue;
    g->touches.Add(ev, static_cast<int>(p.identifier), ToPixels(p.targetX, p.targetY));
  }
  return EM_TRUE;
}

// A mouse on a desktop browser acts as one finger.
EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  const Vec2 at = ToPixels(e->targetX, e->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0 && !g->mouseDown) {
    g->mouseDown = true;
    g->touches.Add(TouchTracker::Event::Start, kMouseTouchId, at);
  } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && g->mouseDown) {
    g->touches.Add(TouchTracker::Event::Move, kMouseTouchId, at);
  } else if ((type == EMSCRIPTEN_EVENT_MOUSEUP || type == EMSCRIPTEN_EVENT_MOUSELEAVE) &&
             g->mouseDown) {
    g->mouseDown = false;
    g->touches.Add(TouchTracker::Event::End, kMouseTouchId, at);
  }
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

std::optional<Key> KeyOf(const char* code) {
  const std::string_view c(code);
  if (c == "ArrowLeft") return Key::Left;
  if (c == "ArrowRight") return Key::Right;
  if (c == "ArrowUp" || c == "KeyW" || c == "Space") return Key::Up;
  if (c == "ArrowDown") return Key::Down;
  if (c == "KeyA") return Key::A;
  if (c == "KeyD") return Key::D;
  if (c == "Escape") return Key::Escape;
  return std::nullopt;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void*) {
  const std::optional<Key> k = KeyOf(e->code);
  if (!k) return EM_FALSE;  // the browser's own keys keep working
  if (!e->repeat) g->pending.PressKey(*k);
  return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (e->hidden) {
    g->pending.focusLost = true;
    g->touches.CancelAll();
    g->mouseDown = false;
    // A phone may end a hidden page without warning: hiding is the last sure moment to save.
    if (g->engine->Store().Dirty()) g->engine->Store().Save();
    tq_audio_pause(1);
    g->wakeWanted = false;  // the browser has let the lock go
  } else {
    g->pending.focusGained = true;
    tq_audio_pause(0);
  }
  return EM_FALSE;
}

class NullSink : public AudioSink {
 public:
  void Play(uint32_t, const AudioClip&, bool, float) override {}
  void OneShot(uint32_t, const AudioClip&, float) override {}
  void Stop(uint32_t) override {}
  void SetVolume(uint32_t, float) override {}
  void Release(uint32_t) override {}
  void Adopt(uint32_t, uint32_t, float) override {}
};

// Where the text of the draw list's text runs starts (their `first` counts from there).
const char* TextBase(const DrawList& list) {
  for (const DrawCommand& c : list.Commands()) {
    if (c.kind == DrawKind::Text) return list.TextOf(c).data() - c.first;
  }
  return nullptr;
}

void Pack(const DrawList& list, std::vector<float>& out) {
  out.clear();
  out.reserve(list.Commands().size() * 16);
  for (const DrawCommand& c : list.Commands()) {
    const float rec[16] = {static_cast<float>(c.kind),
                           c.color.r,
                           c.color.g,
                           c.color.b,
                           c.color.a,
                           static_cast<float>(c.first),
                           static_cast<float>(c.count),
                           c.center.x,
                           c.center.y,
                           c.half.x,
                           c.half.y,
                           c.radius,
                           c.size,
                           static_cast<float>(c.align),
                           c.bold ? 1.0f : 0.0f,
                           0};
    out.insert(out.end(), rec, rec + 16);
  }
}

// The canvas's size, and whether the phone is held sideways: turned sideways the game pauses as
// when the page loses focus, and waits behind the "turn your phone" card.
void Layout() {
  int layout[5];
  tq_layout(layout);
  g->backingW = layout[0];
  g->backingH = layout[1];
  g->cssW = layout[2] > 0 ? layout[2] : 1;
  g->cssH = layout[3] > 0 ? layout[3] : 1;
  g->engine->SetScreenSize(g->backingW, g->backingH);
  const bool sideways = layout[4] != 0;
  if (sideways != g->sideways) {
    g->sideways = sideways;
    g->engine->App().SetSideways(sideways);
    if (sideways) g->touches.CancelAll();
  }
  // Every frame: a level still counting down when the phone turned pauses once it begins.
  if (sideways) g->pending.focusLost = true;
}

// The screen stays awake while a level runs, not in the menu, on pause or behind the card.
void KeepAwake() {
  const Engine& engine = *g->engine;
  const bool wanted =
      engine.ActiveSceneName() == "Levels" && engine.Time().timeScale > 0 && !g->sideways;
  if (wanted != g->wakeWanted) {
    g->wakeWanted = wanted;
    tq_wake_lock(wanted ? 1 : 0);
  }
}

void Frame() {
  Engine& engine = *g->engine;
  const double now = emscripten_get_now() / 1000.0;
  double dt = g->last > 0 ? now - g->last : 1.0 / 60.0;
  g->last = now;
  if (dt < 0) dt = 0;
  if (dt > kMaxFrameTime) dt = kMaxFrameTime;

  // A target frame rate below the display's skips display frames.
  g->sinceRun += dt;
  const int target = engine.Time().targetFrameRate;
  if (target > 0 && g->sinceRun < 1.0 / target - 0.004) return;
  dt = g->sinceRun > kMaxFrameTime ? kMaxFrameTime : g->sinceRun;
  g->sinceRun = 0;

  Layout();

  if (g->firstFrameDrawn && g->afterFirstFrame) {
    auto task = std::move(g->afterFirstFrame);
    g->afterFirstFrame = nullptr;
    task(engine);
    g->last = emscripten_get_now() / 1000.0;  // the task's time is not the game's
  }
  const double workStart = emscripten_get_now();
  FrameInput input = g->pending;
  g->pending.Clear();
  g->touches.Fill(input);

  // No exception may leave the frame: the page would stop for good.
  try {
    engine.RunFrame(input, dt);
  } catch (const std::exception& ex) {
    engine.GetLog().Error(std::string("Frame failed: ") + ex.what());
  }

  if (tq_audio_take_unlocked()) {
    g->audioOn = true;
    g->router.Replay(g->sink);
  }
  // Before the first touch the router only keeps track; the loops start at the unlock.
  if (g->audioOn) {
    g->router.Apply(engine.PendingAudio(), g->sink);
  } else {
    NullSink none;
    g->router.Apply(engine.PendingAudio(), none);
  }
  engine.ClearAudio();

  KeepAwake();
  engine.Render(g->list);
  Pack(g->list, g->packed);
  tq_draw(g->packed.data(), static_cast<int>(g->list.Commands().size()),
          reinterpret_cast<const float*>(g->list.Points().data()), TextBase(g->list));
  if (engine.App().QuitRequested() && !g->quitHandled) {
    g->quitHandled = true;
    if (engine.Store().Dirty()) engine.Store().Save();
    tq_quit();
  }
  g->firstFrameDrawn = true;
  const double work = emscripten_get_now() - workStart;
  g->workMs += work;
  g->workMsMax = work > g->workMsMax ? work : g->workMsMax;
  ++g->workFrames;
}

// ---- The test hook's answers (JSON texts, valid until the next call) ----------------------------

float Opacity(const GameObject& o) {
  float opacity = 1;
  for (const GameObject* p = &o; p; p = p->Parent()) {
    if (const auto* fade = p->GetComponent<FadeGroup>()) opacity *= fade->opacity;
  }
  return opacity;
}

// Where an object shows: its UI rectangle, or its world position through the camera.
nlohmann::json Place(const GameObject& o) {
  nlohmann::json j;
  const Engine& engine = *g->engine;
  if (o.GetComponent<UiRect>()) {
    const Rect r = UiRect::ScreenRect(o, engine.ScreenWidth(), engine.ScreenHeight());
    j["px"] = r.center.x;
    j["py"] = r.center.y;
    j["hx"] = r.half.x;
    j["hy"] = r.half.y;
  } else if (const Camera* cam = o.GetScene().FindComponent<Camera>()) {
    const Vec2 at =
        cam->WorldToScreen(o.WorldPosition(), engine.ScreenWidth(), engine.ScreenHeight());
    j["px"] = at.x;
    j["py"] = at.y;
  }
  return j;
}

}  // namespace

std::string& HookText() {
  static std::string text;
  return text;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* tq_hook_inspect(const char* name) {
  nlohmann::json j;
  const Scene* scene = g->engine->ActiveScene();
  const GameObject* o = scene ? scene->Find(name) : nullptr;
  if (scene && !o) {
    // A name used in several panels means the one that is showing.
    for (const GameObject* candidate : scene->FindAll(name)) {
      if (!candidate->ActiveInHierarchy()) continue;
      if (o) {
        o = nullptr;
        break;
      }
      o = candidate;
    }
  }
  j["found"] = o != nullptr;
  if (o) {
    j.update(Place(*o));
    j["name"] = o->Name();
    j["tag"] = o->Tag();
    j["active"] = o->ActiveInHierarchy();
    j["opacity"] = Opacity(*o);
    if (const auto* label = o->GetComponent<Label>()) {
      j["text"] = label->text;
      j["enabled"] = label->enabled;
    }
    if (const auto* button = o->GetComponent<Button>()) j["interactable"] = button->interactable;
  }
  HookText() = j.dump();
  return HookText().c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* tq_hook_find(const char* tag) {
  nlohmann::json list = nlohmann::json::array();
  if (const Scene* scene = g->engine->ActiveScene()) {
    for (const GameObject* o : scene->FindWithTag(tag)) {
      nlohmann::json j = Place(*o);
      j["name"] = o->Name();
      list.push_back(std::move(j));
    }
  }
  HookText() = list.dump();
  return HookText().c_str();
}

// The scene, the frame count and the time the frames took, since the last call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tq_hook_state() {
  nlohmann::json j;
  j["scene"] = g->engine->ActiveSceneName();
  j["frames"] = g->engine->Time().frameCount;
  j["timeScale"] = g->engine->Time().timeScale;
  j["sideways"] = g->sideways;
  j["wakeLock"] = tq_wake_locked() != 0;
  j["frameWorkMsAvg"] = g->workFrames ? g->workMs / g->workFrames : 0.0;
  j["frameWorkMsMax"] = g->workMsMax;
  g->workMs = g->workMsMax = 0;
  g->workFrames = 0;
  HookText() = j.dump();
  return HookText().c_str();
}

// Every control a player can press now: shown, interactable, on the screen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tq_hook_controls() {
  nlohmann::json list = nlohmann::json::array();
  const Engine& engine = *g->engine;
  const Scene* scene = engine.ActiveScene();
  const float w = static_cast<float>(engine.ScreenWidth()),
              h = static_cast<float>(engine.ScreenHeight());
  if (scene) {
    for (const auto& object : scene->Objects()) {
      const GameObject& o = *object;
      if (!o.ActiveInHierarchy() || Opacity(o) < 0.99f || !o.GetComponent<UiRect>()) continue;
      const char* kind = nullptr;
      if (const auto* b = o.GetComponent<Button>()) {
        // A button without handlers is a backdrop that only keeps presses away.
        if (b->interactable && b->HandlerCount() > 0) kind = "button";
      }
      if (o.GetComponent<Slider>()) kind = "slider";
      if (o.GetComponent<Dropdown>()) kind = "dropdown";
      if (!kind) continue;
      const Rect r = UiRect::ScreenRect(o, engine.ScreenWidth(), engine.ScreenHeight());
      if (r.half.x <= 0 || r.half.y <= 0 || r.center.x + r.half.x < 0 ||
          r.center.x - r.half.x > w || r.center.y + r.half.y < 0 || r.center.y - r.half.y > h) {
        continue;  // no area on the screen: no player reaches it
      }
      nlohmann::json j = Place(o);
      j["name"] = o.Name();
      j["kind"] = kind;
      list.push_back(std::move(j));
    }
  }
  HookText() = list.dump();
  return HookText().c_str();
}

std::unique_ptr<StoreMedium> MakeLocalStorageMedium() {
  return std::make_unique<LocalStorageMedium>();
}

std::string BrowserLanguage() {
  char* lang = tq_language();
  std::string code;
  if (lang) {
    for (const char* p = lang; *p && *p != '-' && *p != '_'; ++p) {
      code += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
    std::free(lang);
  }
  return code.size() >= 2 ? code.substr(0, 2) : "en";
}

std::shared_ptr<Haptics> MakeHaptics() {
  return std::make_shared<WebHaptics>();
}

bool PrefersReducedMotion() {
  return tq_prefers_reduced_motion() != 0;
}

bool InstalledApp() {
  return tq_installed() != 0;
}

bool OpenInBrowser(const std::string& url) {
  if (!IsSafeUrl(url)) return false;
  return tq_open_url(url.c_str()) != 0;
}

const Engine* CurrentEngine() {
  return g ? g->engine.get() : nullptr;
}

void Run(std::unique_ptr<Engine> engine, std::function<void(Engine&)> afterFirstFrame) {
  static Frontend frontend;
  g = &frontend;
  g->engine = std::move(engine);
  g->afterFirstFrame = std::move(afterFirstFrame);
  tq_init();
  Layout();

  const char* canvas = "#canvas";
  emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(canvas, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(canvas, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mouseleave_callback(canvas, nullptr, EM_TRUE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);

  emscripten_set_main_loop(Frame, 0, 1);
  __builtin_unreachable();
}

}  // namespace platform::web
