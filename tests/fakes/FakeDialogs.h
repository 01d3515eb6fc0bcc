#pragma once
// Records every message and answers from a script; a test that meets a
// question it did not script gets Cancel and can see it in `messages`.

#include "platform/Dialogs.h"

#include <QDialog>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace verbalux::fakes {

struct ShownMessage {
    QString text;
    QString caption;
    MsgIcon icon;
    MsgButtons buttons;
};

class FakeDialogs : public Dialogs {
public:
    std::vector<ShownMessage> messages;
    std::deque<MsgResult> answers;
    std::deque<std::optional<QStringList>> openAnswers;
    std::deque<std::optional<SaveChoice>> saveAnswers;
    // What each save dialog was opened with: caption, suggested path, filter.
    std::vector<QStringList> saveDialogs;
    // Runs while a window is "modal"; by default it closes at once.
    std::function<int(QDialog*)> onModal;
    int modalCount = 0;

    MsgResult message(QWidget*, const QString& text, const QString& caption, MsgIcon icon,
                      MsgButtons buttons) override {
        messages.push_back({text, caption, icon, buttons});
        if (buttons == MsgButtons::Ok)
            return MsgResult::Ok;
        if (answers.empty())
            return MsgResult::Cancel;
        const MsgResult r = answers.front();
        answers.pop_front();
        return r;
    }

    std::optional<QStringList> openFiles(QWidget*, const QString&) override {
        if (openAnswers.empty())
            return std::nullopt;
        auto r = openAnswers.front();
        openAnswers.pop_front();
        return r;
    }

    std::optional<SaveChoice> saveFile(QWidget*, const QString& caption, const QString& suggested,
                                       const QString& filter) override {
        saveDialogs.push_back({caption, suggested, filter});
        if (saveAnswers.empty())
            return std::nullopt;
        auto r = saveAnswers.front();
        saveAnswers.pop_front();
        return r;
    }

    int execModal(QDialog* dialog) override {
        ++modalCount;
        if (onModal)
            return onModal(dialog);
        return QDialog::Rejected;
    }

    QStringList texts() const {
        QStringList out;
        for (const auto& m : messages)
            out << m.text;
        return out;
    }
};

} // namespace verbalux::fakes
