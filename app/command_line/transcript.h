// The --transcript file: every host event of a run as one JSON object a line.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "host_ui.h"

namespace app {

class Transcript : public host::EventListener {
public:
    Transcript() = default;
    ~Transcript() override;
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    // Creates `path` anew, in place of the entry there (a link is replaced,
    // not followed); false with the reason when it cannot or must not: a
    // path that leads to something other than a regular file, or the file
    // of the scene (when given). The file is then kept from the export's
    // writes.
    bool Open(const std::string& path, const std::optional<std::string>& scene, std::string* error);
    // False when a line could not be written (reported by Close).
    bool Close(std::string* error);

    void OnDialog(const std::string& title, LONG result) override;
    void OnSelect(const std::string& title, LONG mode, const std::optional<std::string>& path) override;
    void OnMessage(const std::string& text) override;
    void OnConsole(const std::string& text) override;
    void OnLaunch(const std::string& program, const std::string& argument, bool ok) override;
    void OnResult(LONG value) override;
    void OnStatus(const std::string& text) override;
    void OnFailure(const host::HostFailure& failure) override;

private:
    void WriteLine(const std::string& fields);

    std::FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
};

}  // namespace app
