// A lambda with captures inside a co_await expression, which check_tasks refuses.
QCoro::Task<int> restore(std::function<void(int)> progress);

QCoro::Task<void> restore_with_text(QString text)
{
    const int result = co_await restore([text](int percent) { show(text, percent); });
    (void)result;
}
