#pragma once
#include <QGuiApplication>
#include <memory>

namespace beamlab::cli {

/// The GUI application object that drawing text needs, made on the offscreen platform (unless one
/// is chosen) when the process has none yet; kept for the lifetime of this object.
class HeadlessGui {
public:
    HeadlessGui();
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;

private:
    int m_argc = 1;
    char m_name[13] = "beamlab-eval";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QGuiApplication> m_app;
};

}  // namespace beamlab::cli
