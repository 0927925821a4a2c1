// The date-and-time editor: typed like the date editor, never putting a
// value of its own into an empty editor.
#include "nTestes.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "ui/nEditores.h"
#include <QKeyEvent>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <memory>

namespace {

class EditorDataHora : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRelogio([] { return QDateTime(QDate(2030, 5, 6), QTime(7, 8, 9)); });
        m_ds.AddField(QStringLiteral("DH"), TnFieldType::DateTime)->DisplayLabel = QStringLiteral("Data e Hora");
        m_ds.CreateDataSet();
        m_ds.Append();
    }
    void TearDown() override { SetRelogio(nullptr); }
    // Types `texto` key by key into the editor of the field, which holds
    // `antes`, and leaves it.
    TnEditorCampo* Editor() { return m_editor.get(); }
    QVariant Digitar(const QVariant& antes, const QString& texto)
    {
        Teclar(antes, texto);
        return m_editor->Valor();
    }
    void Teclar(const QVariant& antes, const QString& texto)
    {
        m_ds.FieldByName(QStringLiteral("DH"))->SetValue(antes);
        m_editor.reset(nCriarEditorCampo(m_ds.FieldByName(QStringLiteral("DH")), &m_pai));
        m_editor->Ler();
        auto* e = qobject_cast<TnDateTimeEdit*>(m_editor->Controle());
        ASSERT_NE(e, nullptr);
        e->selectAll();
        QKeyEvent apagar(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(e, &apagar);
        for (const QChar c : texto) {
            QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &k);
        }
    }

    QWidget m_pai;
    TnClientDataSet m_ds;
    std::unique_ptr<TnEditorCampo> m_editor;
};

} // namespace

TEST_F(EditorDataHora, TextoDigitadoPeloParserDeDatas)
{
    const QDateTime cheio(QDate(2024, 3, 1), QTime(9, 30));
    struct Caso { const char* texto; QDateTime esperado; };
    const Caso casos[] = {
        {"01112026", QDateTime(QDate(2026, 11, 1), QTime(0, 0))},
        {"01/11/2026", QDateTime(QDate(2026, 11, 1), QTime(0, 0))},
        {"1/11/2026 10:30", QDateTime(QDate(2026, 11, 1), QTime(10, 30))},
        {"01112026 10:30:15", QDateTime(QDate(2026, 11, 1), QTime(10, 30, 15))},
    };
    for (const QVariant& antes : {QVariant(), QVariant(cheio)}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.texto) + (antes.isNull() ? " vazio" : " cheio"));
            EXPECT_EQ(Digitar(antes, QString::fromLatin1(c.texto)).toDateTime(), c.esperado);
        }
        // a day the month lacks: refused naming the field, never moved
        SCOPED_TRACE(antes.isNull() ? "vazio" : "cheio");
        const QString msg = MensagemDe([&] { Digitar(antes, QStringLiteral("31/02/2025")); });
        EXPECT_EQ(msg, QStringLiteral("'31/02/2025' não é uma data válida para o campo 'Data e Hora'."));
        // nothing typed: no value, and never the clock's
        EXPECT_TRUE(Digitar(antes, QString()).isNull());
    }
}

// The first digit typed into an empty editor is just that digit.
TEST_F(EditorDataHora, EditorVazioNaoRecebeAHoraAtual)
{
    Teclar(QVariant(), QStringLiteral("0"));
    auto* e = qobject_cast<TnDateTimeEdit*>(Editor()->Controle());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), QStringLiteral("0"));
    EXPECT_FALSE(e->Valido());
    const QPointF meio(e->width() / 2.0, e->height() / 2.0);
    QMouseEvent aperto(QEvent::MouseButtonPress, meio, e->mapToGlobal(meio), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e, &aperto);
    QMouseEvent solto(QEvent::MouseButtonRelease, meio, e->mapToGlobal(meio), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(e, &solto);
    EXPECT_EQ(e->text(), QStringLiteral("0"));
}

#include <QCalendarWidget>
#include <QPointer>

namespace {
// F4 opens the calendar below either date editor; a day chosen there becomes
// the editor's value (the date-time editor keeps the time it had) and the
// popup closes.
TEST(CalendarioDosEditoresDeData, DiaEscolhidoViraOValor)
{
    QWidget pai;
    auto escolher = [&pai](QLineEdit* editor) {
        pai.show();
        editor->setFocus();
        QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &f4);
        QPointer<QCalendarWidget> popup = editor->findChild<QCalendarWidget*>(QStringLiteral("nCalendario"));
        EXPECT_NE(popup, nullptr);
        if (!popup) return;
        emit popup->activated(QDate(2024, 3, 15));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(popup.isNull() || !popup->isVisible());
    };
    auto* data = new TnDateEdit(&pai);
    data->SetValor(QDate(2024, 1, 2));
    escolher(data);
    EXPECT_EQ(data->text(), QStringLiteral("15/03/2024"));

    auto* dataHora = new TnDateTimeEdit(&pai);
    dataHora->SetValor(QDateTime(QDate(2024, 1, 2), QTime(10, 30)));
    escolher(dataHora);
    EXPECT_EQ(dataHora->text(), QStringLiteral("15/03/2024 10:30:00"));

    // read-only: no calendar
    auto* fixo = new TnDateEdit(&pai);
    fixo->setReadOnly(true);
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QCoreApplication::sendEvent(fixo, &f4);
    EXPECT_EQ(fixo->findChild<QCalendarWidget*>(), nullptr);
}
} // namespace
