#pragma once
// Test-only triggers of the program, read from its environment at start (nothing happens without
// them, nor without QUORVEL_TESTING=1, which the tests' launcher sets: see rt::test_triggers_allowed).
// QUORVEL_TEST_END_GAME=<page key>: once the main menu shows, the game of that key opens and ends at once, its score
// saved as at the end of play, then the results page opens. With QUORVEL_TEST_STOP (platform/stop_point.h) a test
// catches the program while it saves that score. QUORVEL_TEST_RESTORE=<file>: once the main menu shows, that file is
// restored (no question asked); with QUORVEL_TEST_STOP=restore-<step> a test catches the program at a step of the
// restore.
// QUORVEL_TEST_PLAY_GAME=<page key>: once the main menu shows, the game of that key opens and its play starts; with
// QUORVEL_TEST_STOP=game-playing a test catches the program in the middle of a game.
// QUORVEL_TEST_SIGNIN=<e-mail> (QUORVEL_TEST_PASSWORD=<password>): once the main menu shows, that
// account signs in; QUORVEL_TEST_STOP=signin-loading or signin-stored catches its download.
// QUORVEL_TEST_DELETE_ACCOUNT=1: once the main menu shows, the stored account's deletion runs as
// after the person's Yes on the account page.
// QUORVEL_TEST_OPEN_PAGE=<page key>: once the main menu shows, that page opens; each of its web views logs
// "Test trigger: a web page of <key> loaded" when its page has loaded.
// QUORVEL_TEST_CLOSE_WINDOW=1: the window of a damaged installation closes as soon as it shows, as
// the person's OK would (installation.cpp).

namespace qv {

void install_test_triggers();

}  // namespace qv
