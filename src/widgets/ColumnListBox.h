#pragma once
// A list whose rows are "a;b;c" texts shown in columns split at ";" (extra
// fields go to the last column, missing ones are empty).

#include <QColor>
#include <QStringList>
#include <QWidget>

class QTableWidget;

namespace verbalux {

class ColumnListBox : public QWidget {
    Q_OBJECT
public:
    struct Column {
        QString title;
        int width;
    };
    ColumnListBox(const QList<Column>& columns, QWidget* parent = nullptr);

    // The selected row's colours (teal and white unless set).
    void setSelectedRowColors(const QColor& background, const QColor& text);

    void clear();
    void addRow(const QString& line);
    int count() const { return rows_.size(); }
    QString row(int index) const { return rows_.value(index); }
    QString cell(int row, int column) const;
    // -1 for none. Setting it from code does not count as a click.
    int itemIndex() const;
    void setItemIndex(int index);

signals:
    // The user clicked a row.
    void clicked();

private:
    QTableWidget* table_;
    QStringList rows_;
};

} // namespace verbalux
