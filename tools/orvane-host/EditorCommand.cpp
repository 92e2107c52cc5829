// orvane-host editor: opens effect editors as real child windows of a host window,
// plays audio through the effects in real time while idling the editors every 20 ms
// and pumping messages as a DAW's user-interface thread does, and saves the window's
// pixels as PNG at chosen moments. Clicks, mouse gestures and typing can be scripted so
// that a test drives the editor the way a user would; every automation, begin edit and
// end edit the effects send is printed as it arrives, between the gestures that caused
// them.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "PluginHost.h"
#include "Wav.h"

namespace orvane_host {
namespace {

constexpr DWORD kIdleIntervalMs = 20;
constexpr long kMaxBlock = 8192;
constexpr long kMaxInstances = 8;
constexpr int kFrameGap = 8;          // pixels between editors side by side
constexpr double kTailSeconds = 0.1;  // run on a little after the last moment

// --- PNG: 8-bit RGB, one IDAT of stored (uncompressed) deflate blocks.

uint32_t crc32(const unsigned char* data, size_t size, uint32_t crc = 0) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void putBig32(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

void putChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& body) {
    putBig32(out, static_cast<uint32_t>(body.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putBig32(out, crc32(out.data() + start, out.size() - start));
}

// pixels: width x height words 0x00RRGGBB, rows from the top.
std::vector<unsigned char> encodePng(const std::vector<uint32_t>& pixels, int width, int height) {
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < width; ++x) {
            const uint32_t p =
                pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            raw.push_back(static_cast<unsigned char>(p >> 16));
            raw.push_back(static_cast<unsigned char>(p >> 8));
            raw.push_back(static_cast<unsigned char>(p));
        }
    }
    std::vector<unsigned char> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    size_t pos = 0;
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<unsigned char>(n));
        z.push_back(static_cast<unsigned char>(n >> 8));
        z.push_back(static_cast<unsigned char>(~n));
        z.push_back(static_cast<unsigned char>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                 raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    putBig32(z, (b << 16) | a);

    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    putBig32(header, static_cast<uint32_t>(width));
    putBig32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, adaptive filters, no interlace
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", z);
    putChunk(png, "IEND", {});
    return png;
}

// What the screen shows of a window's client area (the editors are its children).
bool captureWindow(HWND window, std::vector<uint32_t>& pixels, int& width, int& height) {
    RECT r;
    if (!GetClientRect(window, &r)) return false;
    width = r.right - r.left;
    height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return false;
    HDC windowDc = GetDC(window);
    HDC memory = CreateCompatibleDC(windowDc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (dib && bits) {
        HGDIOBJ old = SelectObject(memory, dib);
        ok = BitBlt(memory, 0, 0, width, height, windowDc, 0, 0, SRCCOPY) != 0;
        GdiFlush();
        const auto* words = static_cast<const uint32_t*>(bits);
        pixels.assign(words, words + static_cast<size_t>(width) * static_cast<size_t>(height));
        for (uint32_t& p : pixels) p &= 0x00FFFFFFu;
        SelectObject(memory, old);
    }
    if (dib) DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(window, windowDc);
    return ok;
}

// --- the host's windows

LRESULT CALLBACK frameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_CLOSE) return 0;  // the run decides when the windows go
    // A window that took the capture away from an editor gives it back at the release,
    // as any window dragging something would.
    if ((m == WM_LBUTTONUP || m == WM_RBUTTONUP) && GetCapture() == w) ReleaseCapture();
    return DefWindowProcA(w, m, wp, lp);
}

const char* registerClass(const char* name, WNDPROC proc) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
    wc.lpszClassName = name;
    RegisterClassA(&wc);
    return name;
}

// --- the script

// One mouse event at a moment, in client coordinates of an instance's editor window,
// or the host window taking the capture or the focus away from the editors.
struct Gesture {
    enum Kind { press, move, release, stealCapture, stealFocus };
    double at = 0.0;
    Kind kind = press;
    long instance = 0, x = 0, y = 0;
    bool shift = false, control = false, right = false;
};
struct Typing {
    double at;
    std::string keys;
};

struct EditorOptions {
    std::string plugin;
    std::vector<std::string> audio;  // one per instance, in order; the others get silence
    std::string screenshot;
    std::string record;  // instance 0's output as WAV, when given
    std::vector<double> moments;
    long block = 256;
    long instances = 1;
    std::vector<std::pair<long, double>> params;
    std::vector<Gesture> gestures;
    std::vector<Typing> typing;
    std::vector<double> reopen;
    double seconds = -1.0;  // run length; default: the last moment or the longest audio
};

bool parseAt(const std::string& text, std::string& before, double& at) {
    const size_t sign = text.rfind('@');
    if (sign == std::string::npos) return false;
    before = text.substr(0, sign);
    return parseNumber(text.substr(sign + 1), at) && at >= 0.0;
}

// [I:]X,Y[+shift][+ctrl][+right]@SECONDS
bool parseGesture(const std::string& text, Gesture& g) {
    std::string where;
    if (!parseAt(text, where, g.at)) return false;
    const size_t colon = where.find(':');
    if (colon != std::string::npos) {
        if (!parseInteger(where.substr(0, colon), g.instance)) return false;
        where = where.substr(colon + 1);
    }
    size_t plus = where.find('+');
    std::string modifiers = plus == std::string::npos ? "" : where.substr(plus);
    where = where.substr(0, plus);
    while (!modifiers.empty()) {
        const size_t next = modifiers.find('+', 1);
        const std::string m = modifiers.substr(1, next == std::string::npos ? std::string::npos : next - 1);
        if (m == "shift")
            g.shift = true;
        else if (m == "ctrl")
            g.control = true;
        else if (m == "right")
            g.right = true;
        else
            return false;
        modifiers = next == std::string::npos ? "" : modifiers.substr(next);
    }
    const size_t comma = where.find(',');
    return comma != std::string::npos && parseInteger(where.substr(0, comma), g.x) &&
           parseInteger(where.substr(comma + 1), g.y);
}

bool parseOptions(const Args& args, EditorOptions& o, std::string& error) {
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--audio" && hasValue) {
            o.audio.push_back(args[++i]);
        } else if (a == "--screenshot" && hasValue) {
            o.screenshot = args[++i];
        } else if (a == "--record" && hasValue) {
            o.record = args[++i];
        } else if (a == "--at" && hasValue) {
            double t;
            if (!parseNumber(args[++i], t) || t < 0.0) return error = "--at needs a time in seconds", false;
            o.moments.push_back(t);
        } else if (a == "--seconds" && hasValue) {
            if (!parseNumber(args[++i], o.seconds) || o.seconds < 0.0)
                return error = "--seconds needs a duration", false;
        } else if (a == "--block" && hasValue) {
            if (!parseInteger(args[++i], o.block) || o.block < 1 || o.block > kMaxBlock)
                return error = "--block needs a size from 1 to " + std::to_string(kMaxBlock), false;
        } else if (a == "--instances" && hasValue) {
            if (!parseInteger(args[++i], o.instances) || o.instances < 1 || o.instances > kMaxInstances)
                return error = "--instances needs a count from 1 to " + std::to_string(kMaxInstances), false;
        } else if (a == "--param" && hasValue) {
            const std::string& p = args[++i];
            const size_t eq = p.find('=');
            long index;
            double value;
            if (eq == std::string::npos || !parseInteger(p.substr(0, eq), index) ||
                !parseNumber(p.substr(eq + 1), value))
                return error = "--param needs INDEX=VALUE (value normalised 0..1), not '" + p + "'", false;
            o.params.emplace_back(index, value);
        } else if ((a == "--click" || a == "--press" || a == "--move" || a == "--release") && hasValue) {
            Gesture g;
            if (!parseGesture(args[++i], g))
                return error = a + " needs [I:]X,Y[+shift][+ctrl][+right]@SECONDS, not '" + args[i] + "'",
                       false;
            g.kind = a == "--move" ? Gesture::move : a == "--release" ? Gesture::release : Gesture::press;
            o.gestures.push_back(g);
            if (a == "--click") {
                g.kind = Gesture::release;
                o.gestures.push_back(g);
            }
        } else if ((a == "--steal-capture" || a == "--steal-focus") && hasValue) {
            Gesture g;
            if (!parseNumber(args[++i], g.at) || g.at < 0.0)
                return error = a + " needs a time in seconds", false;
            g.kind = a == "--steal-capture" ? Gesture::stealCapture : Gesture::stealFocus;
            o.gestures.push_back(g);
        } else if (a == "--type" && hasValue) {
            Typing t;
            if (!parseAt(args[++i], t.keys, t.at)) return error = "--type needs KEYS@SECONDS", false;
            o.typing.push_back(t);
        } else if (a == "--reopen" && hasValue) {
            double t;
            if (!parseNumber(args[++i], t) || t < 0.0)
                return error = "--reopen needs a time in seconds", false;
            o.reopen.push_back(t);
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            return error = "unknown or incomplete option " + a, false;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 1) return error = "editor needs PLUGIN.dll", false;
    if (o.screenshot.empty()) return error = "editor needs --screenshot OUT.png", false;
    if (static_cast<long>(o.audio.size()) > o.instances)
        return error = "more --audio files than instances", false;
    for (const Gesture& g : o.gestures)
        if (g.instance < 0 || g.instance >= o.instances)
            return error = "a mouse gesture names an instance that is not there", false;
    o.plugin = positional[0];
    std::sort(o.moments.begin(), o.moments.end());
    return true;
}

// OUT.png for one moment; OUT-<seconds>s.png for each of several.
std::string shotPath(const EditorOptions& o, double at) {
    if (o.moments.size() <= 1) return o.screenshot;
    std::string stem = o.screenshot;
    std::string ext;
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos && stem.find_first_of("/\\", dot) == std::string::npos) {
        ext = stem.substr(dot);
        stem = stem.substr(0, dot);
    }
    char moment[32];
    std::snprintf(moment, sizeof moment, "-%.2fs", at);
    return stem + moment + ext;
}

// Key presses through the system's input queue; {enter}, {esc}, {tab} and {bs} name
// those keys, other characters are digits, letters, '.' or '-'.
bool typeKeys(const std::string& keys) {
    std::vector<WORD> codes;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == '{') {
            const size_t end = keys.find('}', i);
            if (end == std::string::npos) return false;
            const std::string name = keys.substr(i + 1, end - i - 1);
            if (name == "enter")
                codes.push_back(VK_RETURN);
            else if (name == "esc")
                codes.push_back(VK_ESCAPE);
            else if (name == "tab")
                codes.push_back(VK_TAB);
            else if (name == "bs")
                codes.push_back(VK_BACK);
            else
                return false;
            i = end;
            continue;
        }
        const char c = keys[i];
        if (c >= '0' && c <= '9')
            codes.push_back(static_cast<WORD>(c));
        else if (c >= 'a' && c <= 'z')
            codes.push_back(static_cast<WORD>(c - 'a' + 'A'));
        else if (c >= 'A' && c <= 'Z')
            codes.push_back(static_cast<WORD>(c));
        else if (c == '.')
            codes.push_back(VK_DECIMAL);
        else if (c == '-')
            codes.push_back(VK_SUBTRACT);
        else
            return false;
    }
    for (WORD code : codes) {
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_KEYBOARD;
        in[0].ki.wVk = in[1].ki.wVk = code;
        in[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, in, sizeof(INPUT));
    }
    return true;
}

struct Editor {
    std::unique_ptr<PluginInstance> plugin;
    WavFile audio;  // stereo, resampled never: the host runs at the first file's rate
    size_t position = 0;
    HWND frame = nullptr;  // the host's frame the editor is a child of
    bool open = false;
};

HWND editorWindow(const Editor& e) { return e.frame ? GetWindow(e.frame, GW_CHILD) : nullptr; }

void pumpMessages(const std::vector<Editor>& editors, long& paints, long& hostKeyDowns) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_PAINT) {
            for (const Editor& e : editors)
                if (msg.hwnd && msg.hwnd == editorWindow(e)) ++paints;
        }
        if (msg.message == WM_KEYDOWN) ++hostKeyDowns;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Puts a mouse event into the queue of the window the system would hand it to: the
// window holding the capture wherever the pointer is, otherwise the editor when the
// point lies in its client area, otherwise the host's frame around it. Positions come
// from the script, not from the shared display's pointer, so other programs' windows
// on the display cannot catch them. Returns what received it, for the log.
const char* deliverMouse(const Editor& e, HWND host, const Gesture& g, WPARAM& buttons) {
    HWND view = editorWindow(e);
    if (!view) return "nobody (no editor window)";
    UINT message = WM_MOUSEMOVE;
    const WPARAM button = g.right ? MK_RBUTTON : MK_LBUTTON;
    if (g.kind == Gesture::press) {
        message = g.right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
        buttons |= button;
    } else if (g.kind == Gesture::release) {
        message = g.right ? WM_RBUTTONUP : WM_LBUTTONUP;
        buttons &= ~button;
    }
    const WPARAM flags = buttons | (g.shift ? MK_SHIFT : 0) | (g.control ? MK_CONTROL : 0);
    RECT client;
    GetClientRect(view, &client);
    POINT p{static_cast<LONG>(g.x), static_cast<LONG>(g.y)};
    HWND target = GetCapture();
    const char* who = "the window holding the capture";
    if (target == view) {
        who = "the editor (its capture)";
    } else if (!target && PtInRect(&client, p)) {
        target = view;
        who = "the editor";
    } else if (!target) {
        target = e.frame;
        who = "the host's frame";
    } else if (target == host) {
        who = "the host window (its capture)";
    }
    MapWindowPoints(view, target, &p, 1);
    PostMessageA(target, message, flags, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    return who;
}

}  // namespace

int editorCommand(const Args& args) {
    EditorOptions o;
    std::string error;
    if (!parseOptions(args, o, error)) return failUsage(error);

    PluginLibrary library;
    if (!library.load(o.plugin.c_str(), error)) return failUsage(error);
    hostSettings().printNotifications = true;

    std::vector<Editor> editors(static_cast<size_t>(o.instances));
    double rate = 44100.0;
    double longestAudio = 0.0;
    for (size_t i = 0; i < o.audio.size(); ++i) {
        WavFile& w = editors[i].audio;
        if (!readWav(o.audio[i].c_str(), w, error)) return failUsage(o.audio[i] + ": " + error);
        if (w.channels.empty() || w.channels.size() > 2)
            return failUsage(o.audio[i] + ": needs one or two channels");
        if (w.channels.size() == 1) w.channels.push_back(w.channels[0]);
        if (i == 0)
            rate = w.rate;
        else if (w.rate != rate)
            return failUsage("every --audio file needs the same sample rate");
        longestAudio = std::max(longestAudio, static_cast<double>(w.frames()) / rate);
    }
    double runSeconds = o.seconds;
    if (runSeconds < 0.0) runSeconds = o.moments.empty() ? longestAudio : o.moments.back() + kTailSeconds;
    if (o.moments.empty()) o.moments.push_back(runSeconds);

    // Instances, configured as a DAW does before it shows them.
    int editorWidth = 0, editorHeight = 0;
    for (Editor& e : editors) {
        e.plugin.reset(new PluginInstance(library));
        if (!e.plugin->create(error)) return failUsage(error);
        e.plugin->open(rate, static_cast<int32_t>(o.block));
        for (const auto& p : o.params) {
            if (p.first < 0 || p.first >= e.plugin->effect()->numParams)
                return failUsage("--param index out of range");
            e.plugin->setParameter(static_cast<int32_t>(p.first), static_cast<float>(p.second));
        }
        e.plugin->resume();
        if (!e.plugin->hasFlag(effFlagsHasEditor)) {
            std::fprintf(stderr, "orvane-host: the effect announces no editor\n");
            return kExitFailed;
        }
        ERect* rect = nullptr;
        e.plugin->dispatch(effEditGetRect, 0, 0, &rect);
        if (!rect) {
            std::fprintf(stderr, "orvane-host: effEditGetRect gave no rectangle\n");
            return kExitFailed;
        }
        editorWidth = rect->right - rect->left;
        editorHeight = rect->bottom - rect->top;
        std::printf("editor rect: %d x %d\n", editorWidth, editorHeight);
    }

    // One host window holding a frame per editor, side by side.
    const char* hostClass = registerClass("OrvaneHostWindow", frameProc);
    const char* frameClass = registerClass("OrvaneHostFrame", frameProc);
    const int clientWidth =
        static_cast<int>(o.instances) * editorWidth + (static_cast<int>(o.instances) - 1) * kFrameGap;
    RECT outer{0, 0, clientWidth, editorHeight};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    AdjustWindowRect(&outer, style, FALSE);
    HWND host =
        CreateWindowExA(0, hostClass, "orvane-host", style, 0, 0, outer.right - outer.left,
                        outer.bottom - outer.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!host) return failUsage("cannot create the host window (is there a display?)");
    SetForegroundWindow(host);
    HWND captureTarget = host;
    for (size_t i = 0; i < editors.size(); ++i) {
        Editor& e = editors[i];
        e.frame = CreateWindowExA(0, frameClass, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                  static_cast<int>(i) * (editorWidth + kFrameGap), 0, editorWidth,
                                  editorHeight, host, nullptr, GetModuleHandleA(nullptr), nullptr);
        e.plugin->dispatch(effEditOpen, 0, 0, e.frame);
        e.open = true;
        HWND view = editorWindow(e);
        std::printf("instance %zu: editor window %s child of the host's frame\n", i,
                    view && GetParent(view) == e.frame ? "is a" : "is NOT a");
    }
    if (editors.size() == 1) captureTarget = editors[0].frame;

    // Real time: audio blocks when their time has come, idle every 20 ms, messages
    // always; screenshots, clicks and typing at their moments.
    std::vector<float> inL(static_cast<size_t>(o.block)), inR(inL.size()), outL(inL.size()), outR(inL.size());
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    const LONGLONG framesPerRun = static_cast<LONGLONG>(std::ceil(runSeconds * rate));
    LONGLONG fed = 0;
    size_t nextShot = 0, nextGesture = 0, nextTyping = 0, nextReopen = 0;
    std::stable_sort(o.gestures.begin(), o.gestures.end(),
                     [](const Gesture& a, const Gesture& b) { return a.at < b.at; });
    std::vector<WPARAM> buttons(editors.size(), 0);
    std::sort(o.typing.begin(), o.typing.end(), [](const Typing& a, const Typing& b) { return a.at < b.at; });
    std::sort(o.reopen.begin(), o.reopen.end());
    long paints = 0, hostKeyDowns = 0;
    WavFile recorded;
    recorded.rate = static_cast<uint32_t>(rate);
    recorded.channels.resize(2);
    const DWORD start = GetTickCount();
    DWORD nextIdle = start;
    bool failedShot = false;
    setPhase("editor: running");
    for (;;) {
        const double elapsed = (GetTickCount() - start) / 1000.0;
        while (fed < framesPerRun && static_cast<double>(fed) / rate <= elapsed) {
            for (Editor& e : editors) {
                for (long f = 0; f < o.block; ++f) {
                    const size_t at = e.position + static_cast<size_t>(f);
                    const bool have = at < e.audio.frames();
                    inL[static_cast<size_t>(f)] = have ? static_cast<float>(e.audio.channels[0][at]) : 0.0f;
                    inR[static_cast<size_t>(f)] = have ? static_cast<float>(e.audio.channels[1][at]) : 0.0f;
                }
                e.position += static_cast<size_t>(o.block);
                e.plugin->effect()->processReplacing(e.plugin->effect(), ins, outs,
                                                     static_cast<int32_t>(o.block));
                if (!o.record.empty() && &e == &editors[0]) {
                    recorded.channels[0].insert(recorded.channels[0].end(), outL.begin(), outL.end());
                    recorded.channels[1].insert(recorded.channels[1].end(), outR.begin(), outR.end());
                }
            }
            fed += o.block;
        }
        const DWORD now = GetTickCount();
        if (static_cast<LONG>(now - nextIdle) >= 0) {
            for (Editor& e : editors)
                if (e.open) e.plugin->dispatch(effEditIdle);
            nextIdle += kIdleIntervalMs;
        }
        pumpMessages(editors, paints, hostKeyDowns);
        // Everything due is handled in the order of its moment, whatever its kind, and
        // the queue is emptied after each input: a host that fell behind (a loaded
        // machine) must not reopen the editor before the click and the typing meant
        // for the old one, nor end the run with keystrokes still queued.
        for (;;) {
            enum class Due { none, reopen, gesture, typing, shot };
            Due due = Due::none;
            double dueAt = elapsed;
            // Of equal moments: reopening first, then gestures, typing and a screenshot
            // of the outcome.
            auto consider = [&](size_t next, size_t count, double at, Due kind) {
                if (next < count && at <= dueAt && (due == Due::none || at < dueAt)) due = kind, dueAt = at;
            };
            consider(nextReopen, o.reopen.size(), nextReopen < o.reopen.size() ? o.reopen[nextReopen] : 0.0,
                     Due::reopen);
            consider(nextGesture, o.gestures.size(),
                     nextGesture < o.gestures.size() ? o.gestures[nextGesture].at : 0.0, Due::gesture);
            consider(nextTyping, o.typing.size(),
                     nextTyping < o.typing.size() ? o.typing[nextTyping].at : 0.0, Due::typing);
            consider(nextShot, o.moments.size(), nextShot < o.moments.size() ? o.moments[nextShot] : 0.0,
                     Due::shot);
            if (due == Due::none) break;
            if (due == Due::reopen) {
                for (Editor& e : editors) {
                    e.plugin->dispatch(effEditClose);
                    e.plugin->dispatch(effEditOpen, 0, 0, e.frame);
                }
                std::printf("reopened at %.2f s\n", elapsed);
                ++nextReopen;
            } else if (due == Due::gesture) {
                // Each gesture is handled before the next is routed, so a press that
                // took the capture decides where the release of the same moment goes.
                const Gesture& g = o.gestures[nextGesture++];
                static const char* const kKinds[] = {"press", "move", "release", "steal capture",
                                                     "steal focus"};
                if (g.kind == Gesture::stealCapture || g.kind == Gesture::stealFocus) {
                    // Announced first: the editor hears of the loss at once, inside the
                    // call, and what it sends the host then belongs after this line.
                    std::printf("gesture %.2f s: %s to the host window\n", g.at, kKinds[g.kind]);
                    std::fflush(stdout);
                    if (g.kind == Gesture::stealCapture)
                        SetCapture(host);
                    else
                        SetFocus(host);
                } else {
                    const size_t i = static_cast<size_t>(g.instance);
                    const char* who = deliverMouse(editors[i], host, g, buttons[i]);
                    std::printf("gesture %.2f s: %s %ld,%ld%s%s%s to %s\n", g.at, kKinds[g.kind], g.x, g.y,
                                g.right ? " right" : "", g.shift ? " shift" : "", g.control ? " ctrl" : "",
                                who);
                }
                std::fflush(stdout);
            } else if (due == Due::typing) {
                // Keystrokes go to the foreground window's thread: make sure that is ours.
                // (Activating it again when it already is would move the focus to it.)
                if (GetForegroundWindow() != host) SetForegroundWindow(host);
                if (!typeKeys(o.typing[nextTyping].keys))
                    return failUsage("--type: unknown key in " + o.typing[nextTyping].keys);
                ++nextTyping;
            } else {
                UpdateWindow(host);
                std::vector<uint32_t> pixels;
                int w = 0, h = 0;
                const std::string path = shotPath(o, o.moments[nextShot]);
                std::vector<unsigned char> png;
                if (captureWindow(captureTarget, pixels, w, h)) png = encodePng(pixels, w, h);
                if (!png.empty() && writeBinaryFile(path.c_str(), png.data(), png.size(), error)) {
                    std::printf("screenshot %.2f s (%d x %d): %s\n", o.moments[nextShot], w, h, path.c_str());
                } else {
                    std::fprintf(stderr, "orvane-host: screenshot %s failed %s\n", path.c_str(),
                                 error.c_str());
                    failedShot = true;
                }
                ++nextShot;
            }
            pumpMessages(editors, paints, hostKeyDowns);
        }
        if (fed >= framesPerRun && nextShot >= o.moments.size() && elapsed >= runSeconds) break;
        Sleep(1);
    }

    std::printf("audio: %.3f s in blocks of %ld frames at %.0f Hz\n", static_cast<double>(fed) / rate,
                o.block, rate);
    std::printf("editor paints: %ld\n", paints);
    std::printf("host key-downs: %ld\n", hostKeyDowns);
    std::printf("automation: %ld\n", callbackCounts().automate.load());
    for (size_t i = 0; i < editors.size(); ++i) {
        Editor& e = editors[i];
        for (int32_t p = 0; p < e.plugin->effect()->numParams; ++p) {
            const std::string display = e.plugin->text(effGetParamDisplay, p, 8);
            std::printf("instance %zu param %d: %.6f \"%s\"\n", i, p, e.plugin->getParameter(p),
                        display.c_str());
        }
    }
    if (!o.record.empty()) {
        if (!writeWav(o.record.c_str(), recorded, error)) {
            std::fprintf(stderr, "orvane-host: %s: %s\n", o.record.c_str(), error.c_str());
            failedShot = true;
        } else {
            std::printf("recorded: %zu frames of instance 0's output: %s\n", recorded.frames(),
                        o.record.c_str());
        }
    }
    setPhase("editor: closing");
    for (Editor& e : editors) {
        e.plugin->dispatch(effEditClose);
        e.open = false;
    }
    DestroyWindow(host);
    for (Editor& e : editors) e.plugin->close();
    return failedShot ? kExitFailed : kExitOk;
}

}  // namespace orvane_host
