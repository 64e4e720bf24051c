/*
 * Installs a sink that appends the name and properties of what MySevrel sends to a vector, in
 * arrival order, and swaps it for an empty sink on destruction. Tests read the vector directly or
 * through a names-only copy.
 */
#pragma once
// Test helper: records what MySevrel would send while it lives.

#include "services/publishers/MySevrel.h"
#include "services/publishers/SevrelEvent.h"

#include <optional>
#include <string>
#include <vector>

namespace testing_services {

struct SentEvent {
    std::string name;
    /// Absent for an event sent without properties.
    std::optional<Quillmoor::Scripts::Publishers::Props> props;
};

// The sink holds `this`, so a recorder has to stay at one address; deleting the copy operations
// also leaves it without move operations.
class SevrelRecorder {
public:
    SevrelRecorder() {
        Quillmoor::Scripts::Publishers::MySevrel::SetSink(
            [this](const std::string& name, const Quillmoor::Scripts::Publishers::Props* props) {
                // `props` may be null; the properties are copied here, so `sent` does not depend
                // on the caller's object.
                sent.push_back({name, props ? std::optional(*props) : std::nullopt});
            });
    }
    ~SevrelRecorder() { Quillmoor::Scripts::Publishers::MySevrel::SetSink({}); }
    SevrelRecorder(const SevrelRecorder&) = delete;
    SevrelRecorder& operator=(const SevrelRecorder&) = delete;

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const SentEvent& e : sent) names.push_back(e.name);
        return names;
    }

    std::vector<SentEvent> sent;
};

}  // namespace testing_services
