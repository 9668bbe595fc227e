#include "platform/worker.h"

#include <QCoreApplication>
#include <QThread>

#include "platform/errors.h"
#include "platform/log.h"
#include "platform/sql.h"

namespace qv::rt {

namespace {
constexpr int log_id = 2005;
}  // namespace

void worker::go_on() const
{
    if (stopped())
        throw error(QStringLiteral("the work was given up"));
}

void worker::at(int percent)
{
    if (percent == percent_)
        return;
    percent_ = percent;
    emit progressed(percent);
}

void worker::run()
{
    int result = worker_run::thrown;
    // The connections the work opens give up at a stop, whatever statement or lock they wait in.
    const sql::stop_scope stoppable(*stop_);
    try {
        result = work_(*this);
    } catch (const std::exception& e) {
        // Logged on the application's thread, as every line is.
        const QString text = QStringLiteral("a worker failed: ") + QString::fromUtf8(e.what());
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [text] { log(log_id, text, 0xFFFF0000); }, Qt::QueuedConnection);
    }
    emit ended(result);
}

void worker_run::give_up()
{
    wanted_ = false;
    progress_ = nullptr;
    stop();
}

void worker_run::end(int result)
{
    ended_ = true;
    result_ = result;
    if (!wanted_ && drop_)
        drop_();
    if (thread_)
        thread_->quit();
    for (const auto& w : std::exchange(waits_, {}))
        w->resume();
}

bool worker_run::end_wait::await_suspend(std::coroutine_handle<> h)
{
    if (!wait->bind(owner.state(), h))
        return false;
    run->waits_.push_back(wait);
    return true;
}

void worker_run::end_wait::await_resume() const
{
    if (wait->was_cancelled())
        throw cancelled{};
}

std::shared_ptr<worker_run> worker_run::start(worker::work_fn work, std::function<void(int percent)> progress,
                                              std::function<void()> drop)
{
    auto run = std::make_shared<worker_run>();
    run->progress_ = std::move(progress);
    run->drop_ = drop;
    auto* thread = new QThread;
    run->thread_ = thread;
    auto* w = new worker(std::move(work), run->stop_);
    w->moveToThread(thread);
    // The thread object lives on the starting thread: what the worker tells arrives there.
    QObject::connect(thread, &QThread::started, w, &worker::run);
    QObject::connect(w, &worker::progressed, thread, [run](int percent) {
        if (run->progress_)
            run->progress_(percent);
    });
    QObject::connect(w, &worker::ended, thread, [run](int result) { run->end(result); });
    QObject::connect(thread, &QThread::finished, w, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, thread, [run, thread] {
        run->finished_ = true;
        run->thread_ = nullptr;
        thread->deleteLater();
    });
    // A quit does not wait for the end's report: the work stops now, and what it made goes.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, thread, [stop = run->stop_, thread, drop] {
            *stop = true;
            thread->quit();
            thread->wait();
            if (drop)
                drop();
        });
    thread->start();
    return run;
}

}  // namespace qv::rt
