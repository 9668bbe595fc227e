#pragma once
// UI tests of the theme subsystem: the window offscreen, the settings store open in the
// temporary home, light mode and the desktop's appearance forced to light; log lines kept.
#include <QStringList>

#include "data/appstate.h"
#include "globals/globalvars.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/appearance.h"
#include "support/ui_fixture.h"

namespace qv::test {

class theme_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        appstate::get().globalkvs.open(rt::folders::documents(), QStringLiteral("qvsettings.txt"));
        globalvars::get().darkmode = false;
        rt::appearance::get().force_style(rt::appearance::light);
        rt::set_log_sink([this](int, const QString& text, QRgb) { log_lines << text; });
    }
    void TearDown() override
    {
        rt::set_log_sink(nullptr);
        rt::appearance::force_os_version(std::nullopt);
        rt::appearance::get().force_style(rt::appearance::light);
        globalvars::get().globals();  // dark mode off, the platform version of a desktop
        appstate::get().globalkvs.close();
        ui_test::TearDown();
    }
    bool logged(const QString& part) const
    {
        for (const QString& l : log_lines)
            if (l.contains(part))
                return true;
        return false;
    }
    QStringList log_lines;
};

}  // namespace qv::test
