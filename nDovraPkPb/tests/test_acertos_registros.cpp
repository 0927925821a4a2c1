// The settlement-record and cash registrations of the transactions module:
// keys, selection checks, captions, menu paths, module 51 only, and the
// receipts grid that only shows rows.
#include "nTestes.h"
#include "nFormTeste.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "registration/nAction.h"
#include "registration/nDMClientDataSet.h"
#include "ui/nFormularios.h"
#include "ui/nFrmRegistroBase.h"
#include <QAction>
#include <QDialog>

extern "C" const char* nPacote_nDovraPk();

namespace {

class RegistrosAcertoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPk();
    }
};

TEST_F(RegistrosAcertoTeste, ChavesSelecaoCaptionsEMenusDoModulo51)
{
    struct Caso { const char* classe; const char* chave; const char* selecao; const char* caption; const char* categoria; int indice; };
    const Caso casos[] = {
        {"TnDovraDMDovraAcerto", "CODIGOESCRIT;CODIGOACERTO", "CODIGOESCRIT", "Transação", "01 Cadastros", 0},
        {"TnDovraDMDOVRAACERTOCH", "", "", "Acerto - Cheque", "01 Cadastros", 0},
        {"TnDovraDMDOVRAACERTOCP", "CODIGOESCRIT;CODIGOACERTO;CODIGOPAGARCAB;CODIGOPAGAR", "", "Acerto - Cp", "01 Cadastros", 0},
        {"TnDovraDMDOVRAACERTOCR", "CODIGOESCRIT;CODIGOACERTO;CODIGORECEBERCAB;CODIGORECEBER", "", "Acerto - CR", "01 Cadastros", 0},
        {"TnDovraDMDOVRAACERTOCX", "CODIGOESCRIT;CODIGOACERTO;CODIGOCAIXA", "", "Acerto - CX", "01 Cadastros", 0},
        {"TnDovraDMDOVRACAIXA", "CODIGOESCRIT;CODIGOCAIXA", "CODIGOESCRIT", "Caixa", "01 Cadastros", 0},
        {"TnDovraDMDOVRACAIXACUSTO", "CODIGOESCRIT;CODIGOCAIXA;CODIGOCENTROCUSTO", "", "Caixa - Custo", "01 Cadastros", 0},
        {"TnDovraDMDovraAcertoCxTT", "CODIGOESCRIT;CODIGOTITULO;CODIGOTITULOBAIXA;CODIGOACERTO;CODIGOCAIXA;CODIGOCONTA", "",
         "Acerto/Titulos", "01 Cadastros\\", 40},
        {"TnDovraDMDovraAcertoRemessa", "", "", "Acerto/Remessa", "01 Cadastros\\", 40},
        {"TnDovraDMDOVRAACERTOTT", "CODIGOESCRIT;CODIGOACERTO;CODIGOTITULO", "", "Negociação - Titulos (ARRUMAR)", "01 Cadastros", 0},
        {"TSulmaDMDovraAcertoCXVCR", "CODIGOESCRIT;CODIGOVENDA;CODIGOCOMISSAOREC;CODIGOBAIXA;CODIGOACERTO;CODIGOCAIXA;CODIGOCONTA", "",
         "", "", 0},
        {"TnDovraDMDOVRAContaReceberBaixa", "CODIGOESCRIT;CODIGORECEBERCAB;CODIGORECEBER;CODIGORECBAIXA", "CODIGOESCRIT",
         "Recebimentos", "02 Movimentos", 10},
        {"TnDovraDMChequeDetalhe", "CODIGOESCRIT;CODIGOCHEQUE;SEQCHEQUEDET", "", "Cheque - detalhe", "01 Cadastros", 0},
        {"TnDovraDMDOVRACONTASALDO", "CODIGOESCRIT;CODIGOCONTA;DATACAIXA", "", "Gerais da Empresa", "01 Cadastros", 0},
        {"TnDovraDMDovraExtrato", "HASHCODE", "", "Extrato", "01 Cadastros\\040 Tabelas", 100},
    };
    for (const Caso& c : casos) {
        const QString classe = QString::fromLatin1(c.classe);
        TnDMGuard g(CriarDMNovo(classe));
        auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
        ASSERT_NE(dm, nullptr) << c.classe;
        if (*c.chave) {
            EXPECT_EQ(dm->ChavePrimaria(), QString::fromLatin1(c.chave)) << c.classe;
        }
        EXPECT_EQ(dm->PegarVerificaSelecao(), QString::fromLatin1(c.selecao)) << c.classe;
        EXPECT_EQ(dm->PegarTipoObjeto(), 1) << c.classe;
        dm->nClientDataSet->Open();
        EXPECT_TRUE(dm->nClientDataSet->Active()) << c.classe;

        TnActionList lista;
        dm->GerarPrincAction(lista, {}, {51});
        ASSERT_EQ(lista.Count(), 1) << c.classe;
        const TnAction* act = lista.Actions().front().get();
        EXPECT_EQ(act->Name, QStringLiteral("act") + classe);
        EXPECT_EQ(act->Caption, QString::fromUtf8(c.caption)) << c.classe;
        EXPECT_EQ(act->Category, QString::fromUtf8(c.categoria)) << c.classe;
        EXPECT_EQ(act->Index, c.indice) << c.classe;
        EXPECT_FALSE(act->CriarMenu) << c.classe;
        EXPECT_FALSE(act->ControlaDireito()) << c.classe;

        for (int modulo : {5, 7, 50, 52, 53, 54}) {
            TnActionList outra;
            dm->GerarPrincAction(outra, {}, {modulo});
            EXPECT_EQ(outra.Count(), 0) << c.classe << " " << modulo;
        }
    }
}

TEST_F(RegistrosAcertoTeste, GradeDeRecebimentosSoMostraLinhas)
{
    Inserir("DOVRACONTARECEBERBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 4}, {"CODIGORECEBER", 1}, {"CODIGORECBAIXA", 1},
                                       {"DATALANCAMENTOBAIXA", QDate(2024, 3, 5)}, {"VALORBAIXA", 100}});
    TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDMDOVRAContaReceberBaixa")));
    auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
    ASSERT_NE(dm, nullptr);
    std::unique_ptr<QDialog> dialogo(CriarForm(dm));
    auto* form = dynamic_cast<TnFrmRegistroBase*>(dialogo.get());
    ASSERT_NE(form, nullptr);
    for (TnActionForm a : {nActFInserir, nActFExcluir, nActFConsultar}) {
        ASSERT_NE(form->Acao(a), nullptr) << a;
        EXPECT_FALSE(form->Acao(a)->isEnabled()) << a;
    }
    dm->nClientDataSet->Open();
    ASSERT_EQ(dm->nClientDataSet->RecordCount(), 1);
    for (const char* campo : {"VALORBAIXA", "DATALANCAMENTOBAIXA", "HISTORICOBAIXA"})
        EXPECT_TRUE(dm->Campo(QString::fromLatin1(campo))->ReadOnly) << campo;
}

} // namespace
