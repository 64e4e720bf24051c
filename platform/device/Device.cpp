/*
 * Hands addresses to an external opener process, reads the machine's model and network state from
 * the operating system, and holds the application identifier. A request enters through OpenURL,
 * which checks the scheme and only then calls the virtual Launch, so the check holds for whichever
 * device is installed. The desktop Launch starts a child process and keeps its pid; later launches
 * and the destructor collect finished children. The installed device and the identifier are
 * process-wide state.
 */
#include "platform/device/Device.h"

#include "platform/core/Log.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

extern char** environ;

namespace platform {

namespace {

// Borrowed, never deleted here; null selects the built-in real device.
Device* g_current = nullptr;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSchemeChar(char c, bool first) {
    const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (first) return alpha;
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

/// The lower-cased scheme of `url`, or empty when it does not start with one.
std::string SchemeOf(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        if (!IsSchemeChar(url[i], i == 0)) return {};
        scheme += Lower(url[i]);
    }
    return scheme;
}

// Compares exactly, so the caller must pass a lower-cased scheme; an empty one matches nothing.
bool IsAllowedScheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "market" || scheme == "mailto";
}

std::string& ApplicationIdentifierStore() {
#ifdef CANDY_APPLICATION_ID
    static std::string id = CANDY_APPLICATION_ID;
#else
    static std::string id = "com.quillmoor.candyfactory";
#endif
    return id;
}

}  // namespace

// Device -----------------------------------------------------------------------------------------

Device& Device::Current() {
    if (g_current) return *g_current;
    // Built on the first call that finds no installed device, then kept until the process exits.
    static RealDevice real;
    return real;
}

void Device::SetCurrent(Device* device) { g_current = device; }

bool Device::IsOpenableURL(std::string_view url) { return IsAllowedScheme(SchemeOf(url)); }

bool Device::OpenURL(std::string_view url) {
    const std::string scheme = SchemeOf(url);
    if (scheme.empty()) {
        Log::Warning("OpenURL refused an address without a scheme");
        return false;
    }
    if (!IsAllowedScheme(scheme)) {
        Log::Warningf("OpenURL refused an address with the scheme \"{}\"", scheme);
        return false;
    }
    return Launch(std::string(url));
}

// RealDevice -------------------------------------------------------------------------------------

RealDevice::RealDevice(std::string opener) : _opener(std::move(opener)) {}

RealDevice::~RealDevice() { ReapOpeners(); }

void RealDevice::ReapOpeners() {
    // Openers are not waited for; collect the ones that have finished so none stays a zombie.
    std::erase_if(_openers, [](int pid) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        // Zero means still running, so the pid stays listed. ECHILD means there is no such child
        // left to wait for, and keeping that pid would retain it forever.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

bool RealDevice::Launch(const std::string& url) {
    ReapOpeners();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener reads end of file instead of sharing the game's standard input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // argv takes writable pointers, hence the local copies. The address is one argument, so spaces
    // or '&' in it are not interpreted.
    std::string program = _opener;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so rc is reported rather than errno. Success
    // says nothing about the opener's later exit status.
    if (rc != 0) {
        Log::Warningf("OpenURL could not start {}: {}", _opener, std::strerror(rc));
        return false;
    }
    _openers.push_back(pid);
    return true;
}

std::string RealDevice::DeviceModel() const {
    if (_model.empty()) {
        std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
        std::string name;
        std::getline(in, name);
        const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
        // base() points just past the last non-space character: "  X1 " becomes "  X1", then "X1"
        // below. A blank or unreadable file leaves the name empty and selects the fallback.
        name.erase(std::find_if_not(name.rbegin(), name.rend(), isSpace).base(), name.end());
        name.erase(name.begin(), std::find_if_not(name.begin(), name.end(), isSpace));
        _model = name.empty() ? "Desktop" : name;
    }
    return _model;
}

NetworkReachability RealDevice::InternetReachability() const {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    auto result = NetworkReachability::NotReachable;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        // getifaddrs may list an interface with no address.
        if (!a->ifa_addr) continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = a->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) {
            result = NetworkReachability::ViaLocalArea;
            break;
        }
    }
    ::freeifaddrs(list);
    return result;
}

// Application ------------------------------------------------------------------------------------

const std::string& ApplicationIdentifier() { return ApplicationIdentifierStore(); }

// Assigns in place, so references already returned by ApplicationIdentifier see the new value.
void SetApplicationIdentifier(std::string identifier) { ApplicationIdentifierStore() = std::move(identifier); }

std::string EscapeURL(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and index outside kHex.
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.' || c == '*';
        if (keep) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High four bits first: '/' is 0x2f and becomes "%2f".
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out;
}

}  // namespace platform
