#pragma once
// Named moments at which a test can catch the running program: started with QUORVEL_TEST_STOP set
// to a point's name (and QUORVEL_TESTING=1), the process stops itself (SIGSTOP) when it reaches that
// point, so that the test kills it (or lets it go on) exactly there. Without both nothing happens.
//
// Points: "score-saving" (a score row is about to be written), "score-saved" (it is written, the
// results page not opened yet), "restore-<step>" (a restore's step is done: copied, checked,
// built, safety-copy, closed, replaced, reopened), "restore-ended" (a restore's worker decided its
// end: it reports it once a quit has begun), "quit-asked" (a quit asked by the system: later starts
// no longer taken, the event loop still running), "quitting" (the event loop ended, the process not
// yet), "signin-loading" (half of a sign-in's scores staged, nothing stored yet), "signin-stored"
// (the account and its scores committed), "listening" (a run listens for later starts, its note
// not written yet), "game-playing" (a game's play started by the test
// trigger QUORVEL_TEST_PLAY_GAME).

namespace qv::rt {

// True when the process stopped there (and has been let go on).
bool stop_point(const char* name);

// Throws rt::error when QUORVEL_TEST_FAIL names this point (and QUORVEL_TESTING=1): a test makes a
// step fail as a broken disk or file would. Points: "start-<step>" for each step of start-up
// (starter::start_steps) and "start-first-page" (the first page after the splash).
void fault_point(const char* name);

// True only in a process the tests started (QUORVEL_TESTING=1): the test triggers (QUORVEL_TEST_*)
// act on nothing else, so a person's data is never touched by a stray variable.
bool test_triggers_allowed();

}  // namespace qv::rt
