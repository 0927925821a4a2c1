/*
 * Gives form tests a registration whose hooks log their calls, a process that counts its runs,
 * helpers that act on editors as a user would, and a fixture with the tables. FormCadastro creates
 * the tables, empties the log and fixes the clock and user; a test then adds rows with pessoa,
 * opens the form with abrir, drives its widgets and reads g_ganchos and g_execucoes. Rows go in
 * before abrir, so that the form reads them.
 */
#pragma once
// Support of the tests of the forms generated from the field definitions
// (test_form_cadastro*_ui.cpp): small registrations and a process of the test's
// own (registered by test_form_cadastro_ui.cpp), typing helpers and the fixture
// with its tables.
#include "nTestes.h"
#include "data/nConexao.h"
#include "ui/nDataSetModel.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nDMPowerParam.h"
#include "ui/nEditores.h"
#include "core/nExceptions.h"
#include "ui/nFormularios.h"
#include "ui/nFrmCadastro.h"
#include "ui/nFrmPowerParam.h"
#include "ui/nFrmMenuZelbor.h"
#include "ui/nStatusBar.h"
#include "core/nTexto.h"
#include "core/nRegistro.h"
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

namespace apoio_ui_cadastro {

// Hook calls in the order they ran, as "Hook", "Hook:FIELD" or "SairCampo:FIELD=text". It is
// inline, so the source files of one test program share a single list.
inline QStringList g_ganchos;
inline int g_execucoes = 0;

// Each hook calls the base first and logs afterwards, so an entry also shows that the base's part
// did not throw.
class TTesteUiCadastro : public TnDMClientDataSet {
public:
    void AntesConfigurar(TnFormRegistro* f) override
    {
        TnDMClientDataSet::AntesConfigurar(f);
        g_ganchos << QStringLiteral("AntesConfigurar");
    }
    void DepoisConfigurar(TnFormRegistro* f) override
    {
        TnDMClientDataSet::DepoisConfigurar(f);
        g_ganchos << QStringLiteral("DepoisConfigurar");
    }
    // A legal person has no value of its own and needs a date.
    void ConfigurarCampo(TnField* sender) override
    {
        TnDMClientDataSet::ConfigurarCampo(sender);
        // A null sender, which names no single field, is logged as "*".
        g_ganchos << QStringLiteral("ConfigurarCampo:%1").arg(sender ? sender->FieldName() : QStringLiteral("*"));
        // TIPO 2 disables VALOR and makes DATAREF required. Both are set on each call, so going
        // back to another TIPO undoes them.
        const bool juridica = Campo(QStringLiteral("TIPO"))->AsInteger() == 2;
        EdEnabledField(QStringLiteral("VALOR"), !juridica);
        EdRequiredField(QStringLiteral("DATAREF"), juridica);
    }
    void ValidarDado() override
    {
        TnDMClientDataSet::ValidarDado();
        // Repeats the requirement when the data is validated, and EnField carries the field's name
        // along with the message.
        if (Campo(QStringLiteral("TIPO"))->AsInteger() == 2 && Campo(QStringLiteral("DATAREF"))->IsNull())
            throw EnField(QStringLiteral("DATAREF"), QStringLiteral("Informe a data da pessoa jurídica."));
    }
    void EntrarCampo(TnField& campo) override
    {
        TnDMClientDataSet::EntrarCampo(campo);
        g_ganchos << QStringLiteral("EntrarCampo:%1").arg(campo.FieldName());
    }
    // Leaving the name: the value the user typed is already in the field.
    void SairCampo(TnField& campo) override
    {
        TnDMClientDataSet::SairCampo(campo);
        // The entry is added before the refusal below, so a refused exit is in the log too, as
        // "SairCampo:NOME=RECUSADO".
        g_ganchos << QStringLiteral("SairCampo:%1=%2").arg(campo.FieldName(), campo.AsString());
        if (campo.FieldName() == u"NOME" && campo.AsString() == u"RECUSADO")
            throw EnField(QStringLiteral("NOME"), QStringLiteral("Nome recusado."));
    }
};
class TTesteUiConsulta : public TnDMClientDataSet {};
class TTesteUiItem : public TnDMClientDataSet {};

// "Completo" asks for a text; "Simples" does not take one.
class TTesteUiProcesso : public TnDMPowerParam {
public:
    void DataModuleCreate() override
    {
        TnDMPowerParam::DataModuleCreate();
        // The handler covers later changes of pLista; the direct call below sets pTexto for the
        // value pLista starts with.
        npqPowerParam.OnParamChange = [this](TnParamItem& p) {
            if (p.Nome == u"pLista") aplicarModo();
        };
        aplicarModo();
    }
    void Executar() override
    {
        ++g_execucoes;
        Msg(ntMsgConfirmacao, QStringLiteral("Processo concluído para %1").arg(Param(QStringLiteral("pData")).GetAsString()));
    }
private:
    void aplicarModo()
    {
        // The list's stored value is compared, not its caption: "2" enables pTexto and requires
        // it, anything else does neither.
        const bool completo = Param(QStringLiteral("pLista")).GetAsString() == u"2";
        npqPowerParam.EdEnabledField(QStringLiteral("pTexto"), completo);
        npqPowerParam.EdRequiredField(QStringLiteral("pTexto"), completo);
    }
};

// QLineEdit's setText emits neither textEdited nor editingFinished, which come from a user's
// typing and leaving, so both are emitted by hand in that order. A widget of another class fails
// the test and ends just this helper.
inline void digitar(QWidget* w, const QString& texto)
{
    auto* e = qobject_cast<QLineEdit*>(w);
    ASSERT_NE(e, nullptr);
    e->setText(texto);
    emit e->textEdited(texto);
    emit e->editingFinished();
}

// The activated signal comes from a user's choice and not from setCurrentIndex, so code listening
// to it needs this emit.
inline void escolher(QWidget* w, int indice)
{
    auto* c = qobject_cast<QComboBox*>(w);
    ASSERT_NE(c, nullptr);
    c->setCurrentIndex(indice);
    emit c->activated(indice);
}

// Takes a timestamp as a date-time or as text. "2024-03-05 10:30:00.000" is cut to 19 characters,
// losing the fraction, and its space becomes a T for the ISO parser.
inline QDateTime comoDataHora(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    QString s = v.toString().left(19);
    s.replace(u' ', u'T');
    return QDateTime::fromString(s, Qt::ISODate);
}

class FormCadastro : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        auto& c = nDMConexao();
        c.Executar(QStringLiteral(
            "create table TESTEUI (CODIGO INTEGER NOT NULL, NOME VARCHAR(30), TIPO SMALLINT, VALOR NUMERIC(18,2), "
            "DATAREF DATE, CODIGOREF INTEGER, OBS VARCHAR(2000), CODIGOUSUARIO SMALLINT, DATAHORALCTO TIMESTAMP, "
            "ORIGEMDADO SMALLINT, primary key (CODIGO))"));
        c.Executar(QStringLiteral("create table TESTEUIITEM (CODIGO INTEGER NOT NULL, SEQ INTEGER NOT NULL, "
                                  "DESCR VARCHAR(20), primary key (CODIGO, SEQ))"));
        g_ganchos.clear();
        g_execucoes = 0;
        // A fixed time lets tests compare saved stamps exactly.
        SetRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 30, 0)); });
        c.SetUsuario(7, QStringLiteral("MARIA"));
    }
    void TearDown() override
    {
        // The form goes before the base clears up the database beneath it.
        m_form.reset();
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
        // On a server the tables outlive the test, and the next SetUp would fail to create them.
        if (EhPostgres()) {
            nDMConexao().Executar(QStringLiteral("drop table TESTEUI"));
            nDMConexao().Executar(QStringLiteral("drop table TESTEUIITEM"));
        }
    }
    // The default codigoRef is an invalid QVariant, for a row without a reference; VALOR and
    // DATAREF are the same in each row.
    static void pessoa(int codigo, const QString& nome, int tipo, const QVariant& codigoRef = QVariant())
    {
        Inserir(QStringLiteral("TESTEUI"), {{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("NOME"), nome},
                                            {QStringLiteral("TIPO"), tipo}, {QStringLiteral("VALOR"), QStringLiteral("1234.50")},
                                            {QStringLiteral("DATAREF"), QDate(2024, 3, 1)},
                                            {QStringLiteral("CODIGOREF"), codigoRef}});
    }
    // The form belongs to m_form, while m_dm is a plain pointer. The result is null when CriarForm
    // builds a dialog of another class.
    TnFrmCadastro* abrir()
    {
        m_dm = CriarDMComo<TTesteUiCadastro>(QStringLiteral("TTesteUiCadastro"));
        m_form.reset(CriarForm(m_dm));
        return qobject_cast<TnFrmCadastro*>(m_form.get());
    }
    // The form and its registration go, so the next form reads the table anew.
    void fecharCadastro()
    {
        // The form works on the registration, so it must go first. Clearing m_dm makes a second
        // call harmless.
        m_form.reset();
        if (m_dm) DestruirDMDefinitivo(m_dm);
        m_dm = nullptr;
    }
    TTesteUiCadastro* m_dm = nullptr;
    std::unique_ptr<QDialog> m_form;
};

} // namespace apoio_ui_cadastro
