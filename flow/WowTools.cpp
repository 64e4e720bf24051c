/*
 * Builds a mailto address and hands it to the device. Subject and body are escaped first; the
 * recipient goes in as given.
 */
#include "flow/WowTools.h"

#include "platform/Device.h"

void WowTools::OpenEmail(std::string_view to, std::string_view subject, std::string_view body) {
    std::string url = "mailto:";
    url += to;
    url += "?subject=";
    url += MyEscapeURL(subject);
    url += "&body=";
    url += MyEscapeURL(body);
    platform::Device::Current().OpenURL(url);
}

std::string WowTools::MyEscapeURL(std::string_view url) {
    const std::string escaped = platform::EscapeURL(url);
    std::string out;
    out.reserve(escaped.size());
    for (const char c : escaped) {
        // The escaper writes a space as '+', which a mail app may show literally, so "a+b" leaves
        // here as "a%20b".
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}
