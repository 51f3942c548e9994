// Toasts: the main thread's time from an account reply's "msg" to its toast
// drawn on the window, for a short message and for a 10 MB one (a hostile
// or broken site), which is cut to what a toast can show before it is
// measured.

#include "BenchScreens.h"
#include "accounts/AccountReplies.h"
#include "core/AppSetting.h"
#include "platform/widgets/ToastView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace
{

QJsonObject replyWithMessage(const QString &message)
{
    return QJsonObject { { QStringLiteral("success"), false }, { QStringLiteral("msg"), message } };
}

// The toast is shown over the window, as after a failed log-in, and drawn.
void showAndDraw(benchmark::State &state, const QJsonObject &reply)
{
    QWidget window;
    window.resize(390, 844);
    window.show();
    settle();
    qsizetype shownLetters = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        AppSetting().showToast(AccountReplies::messageOf(reply), false, &window);
        auto *toast = window.findChild<ToastView *>();
        if (!toast) {
            state.SkipWithError("no toast shown");
            return;
        }
        toast->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        shownLetters = toast->shownText().size();
        delete toast;
        settle();
    }
    state.counters["shown_letters"] = double(shownLetters);
}

void BM_ShortMessageToast(benchmark::State &state)
{
    showAndDraw(state, replyWithMessage(QStringLiteral("نام کاربری یا رمز عبور اشتباه است")));
}
BENCHMARK(BM_ShortMessageToast)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TenMegabyteMessageToast(benchmark::State &state)
{
    // 10 MB of UTF-8: Persian words with blanks, as a page of text would be.
    const QString word = QStringLiteral("پیام‌ طولانی ");
    const QString huge = word.repeated(10 * 1024 * 1024 / word.toUtf8().size());
    showAndDraw(state, replyWithMessage(huge));
}
BENCHMARK(BM_TenMegabyteMessageToast)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    return runScreenBenchmarks(argc, argv);
}
