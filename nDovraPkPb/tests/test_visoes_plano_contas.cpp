// The chart's consult views of cash movements and of the standard chart:
// which accounts each lists and how it writes their descriptions.
#include "nTestes.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "registration/nDMClientDataSet.h"
#include "transacoes/FuncoesTransacao.h"
#include <algorithm>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

// ContaVisao stores chart accounts, and Listar opens a view by class name and returns its lines as
// "code|description" for comparison as one text.
class TesteVisoesPlanoContas : public TnTesteBanco {
protected:
    static void ContaVisao(int codigo, const char* classif, int tipo, int modalidade, const char* descr, QVariant escritorio = {})
    {
        // A null office, the default, stands for an account that belongs to no office in
        // particular.
        InserirLinha("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"TIPOCONTA", tipo}, {"CLASSIFCONTA", classif},
                                    {"DESCRCONTA", descr}, {"NATURSALDO", 1}, {"MODALIDADECONTA", modalidade},
                                    {"CODIGOESCRITORIO", escritorio}});
    }
    static std::string Listar(const char* classe)
    {
        TnDMGuard g(CriarDMNovo(QString::fromLatin1(classe)));
        auto* dc = dynamic_cast<TnDMClientDataSet*>(g.get());
        EXPECT_NE(dc, nullptr) << classe;
        // EXPECT_NE does not leave the function, and the ASSERT macros cannot be used where a
        // value is returned, so the null case needs its own return.
        if (!dc) return {};
        EXPECT_EQ(dc->PegarTipoObjeto(), 2);
        dc->Abrir();
        QStringList r;
        TnClientDataSet* ds = dc->nClientDataSet;
        for (ds->First(); !ds->Eof(); ds->Next())
            r << ds->FieldByName("CODIGOCONTA")->AsString() + u'|' + ds->FieldByName("DESCRCONTA")->AsString();
        // By code: the order of classifications is the database's collation.
        std::sort(r.begin(), r.end(), [](const QString& a, const QString& b) {
            // Compares the code before the bar as a number; as text, a code 10 would come before
            // 2.
            return a.section(u'|', 0, 0).toInt() < b.section(u'|', 0, 0).toInt();
        });
        return r.join(u'\n').toStdString();
    }
};

TEST_F(TesteVisoesPlanoContas, ContasDeCadaVisao)
{
    nPacote_nDovraPkPb();
    ContaVisao(1, "1", 1, 0, "Ativo");
    ContaVisao(2, "1.1", 1, 0, "Disponível");
    ContaVisao(3, "1.1.01", 2, 1, "Caixa");
    ContaVisao(4, "1.2", 1, 0, "Receitas");
    ContaVisao(5, "1.2.01", 2, 0, "Serviços");
    // "1.10" is no child of "1.1"; its cash account lies under "1.10" only.
    ContaVisao(6, "1.10", 1, 0, "Bancos");
    ContaVisao(7, "1.10.01", 2, 4, "Banco do escritório", 1);
    ContaVisao(8, "2", 1, 0, "Passivo");
    // Title accounts appear just when a cash account lies below them. Account 4 is left out
    // because its one child has modality 0, and account 8 because it has no child; account 6 stays
    // because of account 7.
    EXPECT_EQ(Listar("TnDovraDCDOVRACONTAMovCaixa"),
              "1|1     Ativo\n2|1.1     Disponível\n3|1.1.01     Caixa\n6|1.10     Bancos\n7|1.10.01     Banco do escritório");
    // Here titles are listed with or without children, and type 2 accounts get a dot between
    // classification and description. Account 7, the one with an office, is missing.
    EXPECT_EQ(Listar("TnDovraDCDovraContaPlanoPadrao"),
              "1|1     Ativo\n2|1.1     Disponível\n3|1.1.01  .  Caixa\n4|1.2     Receitas\n5|1.2.01  .  Serviços\n"
              "6|1.10     Bancos\n8|2     Passivo");
}

TEST_F(TesteVisoesPlanoContas, Edicao2MostraOEscritorioDaConta)
{
    nPacote_nDovraPkPb();
    ContaVisao(1, "1", 1, 0, "Ativo");
    ContaVisao(3, "1.01", 2, 1, "Caixa");
    ContaVisao(7, "1.02", 2, 4, "Banco do escritório", 4);
    // Resets the product in the destructor, so it also happens when an ASSERT leaves the test
    // early.
    struct TProduto {
        ~TProduto() { SetProduto(-1); }
    } produto;
    for (int edicao : {0, 2}) {
        SetProduto(edicao);
        TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDCDOVRACONTAMovCaixa")));
        auto* dc = dynamic_cast<TnDMClientDataSet*>(g.get());
        ASSERT_NE(dc, nullptr);
        // Edition 2 alone asks for a selection check, which names the office and its null case.
        EXPECT_EQ(dc->PegarVerificaSelecao(), edicao == 2 ? "CodigoEscritorio;CodigoEscritorio_ISNULL" : "") << edicao;
        dc->Abrir();
        TnClientDataSet* ds = dc->nClientDataSet;
        TnField* escritorio = ds->FindField(QStringLiteral("CODIGOESCRITORIO"));
        // Outside edition 2 the dataset has no office column at all; FindField then gives null,
        // and there is nothing more to compare.
        if (edicao != 2) {
            EXPECT_EQ(escritorio, nullptr);
            continue;
        }
        ASSERT_NE(escritorio, nullptr);
        EXPECT_TRUE(escritorio->Visible);
        QStringList r;
        for (ds->First(); !ds->Eof(); ds->Next())
            r << ds->FieldByName("CODIGOCONTA")->AsString() + u'|' + escritorio->AsString();
        // Plain text order is enough here because the codes have one digit.
        std::sort(r.begin(), r.end());
        // A null office reads as empty text, which leaves "1|" and "3|".
        EXPECT_EQ(r, (QStringList{"1|", "3|", "7|4"}));
    }
}

} // namespace
