// Office configuration on its form: the history codes of receipts look up
// the financial module's standard histories and refuse a code that has none.
// With every plug-in linked: the histories and their lookup belong to the
// financial module, the configuration to the billing one.
#include "nTestes.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "registration/nDMClientDataSet.h"
#include "ui/nEditores.h"
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace {

class CfgEscritorioFormTeste : public TnTesteBanco {};

TEST_F(CfgEscritorioFormTeste, HistoricosDeRecebimentoComPesquisaERecusa)
{
    Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 7}, {"DESCRHISTCTB", "Recebimento de cliente"}});
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDMCfgEscritorio")));
    auto* dm = dynamic_cast<TnDMClientDataSet*>(guarda.get());
    ASSERT_NE(dm, nullptr);
    dm->Abrir();
    const struct { const char* campo; const char* caption; } casos[] = {
        {"CODIGOHISTCRED", "Histórico Recebimentos"},
        {"CODIGOHISTCONTCRED", "Histórico Recebimentos Contrapartida"},
        {"CODIGOHISTMULTAREC", "Histórico Multa Recebimentos"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        TnField* campo = dm->Campo(QString::fromLatin1(c.campo));
        ASSERT_NE(campo, nullptr);
        QWidget pai;
        auto* editor = qobject_cast<TnEditorLink*>(nCriarEditorCampo(campo, &pai));
        ASSERT_NE(editor, nullptr) << "no lookup";
        EXPECT_EQ(editor->Config().LinkClasse, QStringLiteral("TnDovraDCDovraHistorico"));
        EXPECT_NO_THROW(editor->VerificarCodigo(7));
        try {
            editor->VerificarCodigo(99);
            ADD_FAILURE() << "history 99 taken";
        } catch (const EnField& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Código 99 não cadastrado para o campo '%1'.").arg(QString::fromUtf8(c.caption)));
        }
        editor->Codigo()->setText(QStringLiteral("7"));
        editor->AtualizarDescricao();
        EXPECT_EQ(editor->Descricao()->text(), QStringLiteral("Recebimento de cliente"));
    }
}

} // namespace
