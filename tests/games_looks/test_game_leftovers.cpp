// What a game leaves behind when its page closes: the pictures it decoded leave the shared picture
// cache, so memory stays flat game after game (the module keeps only its last play's small engine).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include "looks_fixture.h"
#include "platform/modules.h"
#include "platform_ui/bitmap.h"

namespace qv::test {

namespace {

class game_leftovers_test : public looks_test {
protected:
    // The picture cache once the closed pages' views are gone and the cache has let their pictures go.
    qint64 cached_after_settling()
    {
        settle();
        advance(300);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::bitmap::release_unused();
        return rt::bitmap::cached_bytes();
    }
};

}  // namespace

TEST_F(game_leftovers_test, a_closed_game_page_leaves_none_of_its_pictures_behind)
{
    const qint64 before = cached_after_settling();
    for (const QString& page : game_pages()) {
        open(page);
        if (stepgame* g = shown_engine()) {
            start(*g);
            advance(3000);
        }
        leave();
        const qint64 after = cached_after_settling();
        // Room for the two feedback marks (200 x 200) that the games share, held once per run.
        EXPECT_LE(after, before + 400 * 1024)
            << page.toStdString() << " left " << (after - before) / 1024 << " KB of pictures in the cache";
    }
}

}  // namespace qv::test
