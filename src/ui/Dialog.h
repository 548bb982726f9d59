// SPDX-License-Identifier: MIT
// A window built from a template: controls addressed by numeric id, timers by id routed to
// OnTimer, handlers registered per control id. The only place that knows Qt's widgets.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "ui/DialogTemplate.h"

#include "ui/Decoration.h"

class QTimer;

class Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(DialogTemplate dialogTemplate, QWidget *parent = nullptr);
    ~Dialog() override;

    // Builds the controls afresh from the template, runs OnInitDialog and shows the window
    // modally until it ends; returns the result it ended with.
    int DoModal();
    // Ends the window: its timers stop, OnDestroy runs, the modal loop returns `result`.
    void EndDialog(int result);

    virtual bool OnInitDialog() { return true; }
    virtual void OnTimer(int timerId);

    // Controls by id.
    QWidget *Item(int id) const;
    void SetItemText(int id, const QString &text);
    QString ItemText(int id) const;
    void EnableItem(int id, bool enable);
    bool IsItemEnabled(int id) const;
    void ShowItem(int id, bool show);
    bool IsItemShown(int id) const;
    void CheckItem(int id, bool check);
    bool IsItemChecked(int id) const;
    void AddComboEntry(int id, const QString &text);
    // -1 leaves no entry selected.
    void SetComboSelection(int id, int index);
    // -1 when no entry is selected, also after the user typed a text of their own.
    int ComboSelection(int id) const;
    // Positions outside the bar's range are held at its nearest end.
    void SetProgressPos(int id, int position);
    int ProgressPos(int id) const;
    // Multi-line edits: brings the last line into view.
    void ScrollToLastLine(int id);
    // The name screen readers give a control that has no label of its own, written with the
    // ampersand rules of button texts.
    void NameItem(int id, const QString &name);

    void SetTitle(const QString &title);
    QString Title() const;

    // Timers by id; setting a running timer re-arms it.
    void SetTimer(int timerId, int milliseconds);
    void KillTimer(int timerId);
    bool IsTimerRunning(int timerId) const;

protected:
    // Handlers, registered once in the constructor; they survive every rebuild of the controls.
    void OnClicked(int id, std::function<void()> handler);
    void OnSelectionChanged(int id, std::function<void()> handler);  // by the user only

    // The cancel command (Esc, the close box): ends the window unless overridden.
    virtual void OnCancel();
    // The OK command (Enter while no push button has the focus): ends the window.
    virtual void OnOK();
    // Runs when the window ends, after its timers stopped.
    virtual void OnDestroy() {}

    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void BuildControls();
    QWidget *CreateControl(const ControlSpec &entry);
    // The innermost group box that `place` (in this window's coordinates) lies within, or this window.
    QWidget *ContainerOf(const QRect &place);
    void ConnectHandlers(QWidget *control, int id);

    DialogTemplate m_template;
    std::vector<QWidget *> m_controls;  // in template order: a group box before what it holds
    std::vector<Decoration> m_decorations;  // those lying on the window itself
    std::map<int, QTimer *> m_timers;
    std::map<int, std::function<void()>> m_clickHandlers;
    std::map<int, std::function<void()>> m_selectionHandlers;
};
