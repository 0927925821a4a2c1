// Forms generated from the field definitions: the date editor as a person
// types into it, in the registration form, the grid and the process form.
#include "ApoioTesteUiCadastro.h"

using namespace apoio_ui_cadastro;

namespace {

// Keys typed into a widget as a person types them, then Enter.
void teclarDatas(QWidget* w, const QString& texto)
{
    if (texto.isEmpty()) { // erases what is selected
        QKeyEvent apaga(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &apaga);
    }
    for (QChar c : texto) {
        const int tecla = c.isDigit() ? Qt::Key_0 + c.digitValue() : (c == u'/' ? Qt::Key_Slash : 0);
        QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
        QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &aperta);
        QCoreApplication::sendEvent(w, &solta);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &enter);
}

// The date editor takes what is typed as that date, or refuses it naming the
// field, keeping the text typed for the user to correct; it never moves a
// date to another day nor puts today in its place.
TEST_F(FormCadastro, EditorDeDataNuncaInventaUmaData)
{
    const QDate novembro(2026, 11, 1), antes(2024, 3, 1);
    const QString invalida = QStringLiteral("'31/02/2025' não é uma data válida para o campo 'Data'.");
    const QString obrigatoria = QStringLiteral("Campo 'Data' deve ser informado");
    struct Caso {
        const char* texto;
        bool obrigatorio;
        bool preenchido;
        QDate esperada;       // the field's value afterwards (invalid: none)
        QString mensagem;     // the message shown (empty: none)
    };
    const Caso casos[] = {
        {"01112026", false, false, novembro, {}},   {"01112026", false, true, novembro, {}},
        {"01/11/2026", false, false, novembro, {}}, {"01/11/2026", true, true, novembro, {}},
        {"1/11/2026", false, false, novembro, {}},  {"1/11/2026", true, true, novembro, {}},
        {"31/02/2025", false, false, QDate(), invalida}, {"31/02/2025", true, true, antes, invalida},
        {"", false, true, QDate(), {}},             {"", false, false, QDate(), {}},
        {"", true, true, antes, obrigatoria},       {"", true, false, QDate(), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + (c.obrigatorio ? " obrigatório" : " opcional")
                     + (c.preenchido ? " preenchido" : " vazio"));
        nDMConexao().Executar(QStringLiteral("delete from TESTEUI"));
        pessoa(1, QStringLiteral("ANA"), c.obrigatorio ? 2 : 1);
        if (!c.preenchido) Valor(QStringLiteral("update TESTEUI set DATAREF = null"));
        fecharCadastro();
        TnFrmCadastro* f = abrir();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(m_dm->Campo(QStringLiteral("DATAREF"))->Required, c.obrigatorio);
        auto* data = qobject_cast<TnDateEdit*>(f->ControleDoCampo(QStringLiteral("DATAREF")));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->text(), c.preenchido ? QStringLiteral("01/03/2024") : QString());
        const qsizetype mensagens = Dlg().Mensagens.size();
        data->selectAll();
        teclarDatas(data, QString::fromUtf8(c.texto));
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(Dlg().Mensagens.size(), mensagens) << Dlg().Mensagens.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(Dlg().Mensagens.size(), mensagens + 1);
            EXPECT_EQ(Dlg().Mensagens.last(), c.mensagem);
        }
        TnField* campo = m_dm->Campo(QStringLiteral("DATAREF"));
        if (c.esperada.isValid()) {
            EXPECT_EQ(campo->AsDate(), c.esperada);
        } else {
            EXPECT_TRUE(campo->IsNull());
        }
        // a refused text stays as typed; one taken shows as the date
        const QString mostrado = !c.mensagem.isEmpty() ? QString::fromUtf8(c.texto)
                                 : c.esperada.isValid() ? FormatarData(c.esperada) : QString();
        EXPECT_EQ(data->text(), mostrado);
    }
    // what the editor took is what is stored
    nDMConexao().Executar(QStringLiteral("delete from TESTEUI"));
    pessoa(1, QStringLiteral("ANA"), 1);
    fecharCadastro();
    TnFrmCadastro* f = abrir();
    auto* data = qobject_cast<TnDateEdit*>(f->ControleDoCampo(QStringLiteral("DATAREF")));
    data->selectAll();
    teclarDatas(data, QStringLiteral("01112026"));
    ASSERT_TRUE(f->Gravar()) << Dlg().Mensagens.join(u'\n').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("select DATAREF from TESTEUI where CODIGO = 1")).toDate(), novembro);
}

// The grid and the process panel take dates in the same editor and refuse
// the same texts.
TEST_F(FormCadastro, OMesmoEditorDeDataNaGradeENoProcesso)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    TnDMGuard visao(CriarDMNovo(QStringLiteral("TTesteUiCadastro")));
    auto* dm = dynamic_cast<TnDMClientDataSet*>(visao.get());
    auto grade = std::make_unique<TnFrmGrid>(dm, TnFrmGrid::Edicao);
    grade->Configurar();
    TnDataSetModel* m = grade->Modelo();
    const QModelIndex celula = m->index(0, m->ColunaDoCampo(QStringLiteral("DATAREF")));
    QStyleOptionViewItem opcao;
    std::unique_ptr<QWidget> editor(grade->Grade()->itemDelegate()->createEditor(grade->Grade()->viewport(), opcao, celula));
    auto* data = qobject_cast<TnDateEdit*>(editor.get());
    ASSERT_NE(data, nullptr);
    grade->Grade()->itemDelegate()->setEditorData(data, celula);
    EXPECT_EQ(data->text(), QStringLiteral("01/03/2024"));
    for (auto [texto, esperada] : {std::pair{"31/02/2025", QDate(2024, 3, 1)}, std::pair{"01112026", QDate(2026, 11, 1)}}) {
        SCOPED_TRACE(texto);
        data->setText(QString::fromLatin1(texto));
        grade->Grade()->itemDelegate()->setModelData(data, m, celula);
        EXPECT_EQ(dm->Campo(QStringLiteral("DATAREF"))->AsDate(), esperada);
    }
    ASSERT_FALSE(Dlg().Mensagens.isEmpty());
    EXPECT_EQ(Dlg().Mensagens.first(), QStringLiteral("'31/02/2025' não é uma data válida para o campo 'Data'."));
    editor.reset();
    grade.reset();

    TnDMGuard p(CriarDMNovo(QStringLiteral("TTesteUiProcesso")));
    auto* proc = dynamic_cast<TnDMPowerParam*>(p.get());
    std::unique_ptr<QDialog> dlg(CriarForm(proc));
    auto* f = qobject_cast<TnFrmPowerParam*>(dlg.get());
    auto* pData = qobject_cast<TnDateEdit*>(f->ControleDoParametro(QStringLiteral("pData")));
    ASSERT_NE(pData, nullptr);
    teclarDatas(pData, QStringLiteral("31/02/2025"));
    EXPECT_EQ(Dlg().Mensagens.last(), QStringLiteral("'31/02/2025' não é uma data válida para o campo 'Data'."));
    EXPECT_FALSE(proc->Param(QStringLiteral("pData")).GetAsDate().isValid());
    pData->selectAll();
    teclarDatas(pData, QStringLiteral("01112026"));
    EXPECT_EQ(proc->Param(QStringLiteral("pData")).GetAsDate(), QDate(2026, 11, 1));
    EXPECT_EQ(pData->text(), QStringLiteral("01/11/2026"));
}

} // namespace
