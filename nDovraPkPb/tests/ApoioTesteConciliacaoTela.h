/*
 * Runs the bank reconciliation screen without a display, from a statement file to the grids and
 * dialogs. ExtratoTelaConc writes a statement of fixed-width records, Caixa inserts the cash
 * entries to match, and Rodar loads the file into the module. Dialogs the module opens go to a
 * hook that configures them, logs them in m_dialogos and lets m_roteiro act as the user. The hook
 * and the reconciliation object are shared state, so SetUp starts from a cleared object and
 * TearDown puts the former hook back.
 */
#pragma once
// What test_conciliacao_tela.cpp and test_conciliacao_tela_ui.cpp share.
#include "nTestes.h"
#include "conciliacao/nDovraDPConciliacaoBancariaDetalhe_U.h"
#include "conciliacao/nDovraDPConciliacaoBancariaParcial_U.h"
#include "conciliacao/nDovraDPConciliacaoBancaria_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nField.h"
#include "transacoes/ConciliacaoBancaria.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/nDovraPkPbFuncoes_U.h"
#include "conciliacao/nDovraDPConciliacaoBancariaAgrupamento_U.h"
#include "registration/nAction.h"
#include <QMap>
#include <QDir>
#include <QFile>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

QString RegistroTelaConc(std::initializer_list<std::pair<int, QString>> campos)
{
    // A record is 240 blanks, and positions are counted from 1 as in bank layouts, hence de - 1.
    // Each value overwrites as many characters as it has, which keeps the length as long as the
    // field ends by position 240.
    QString r(240, QLatin1Char(' '));
    for (const auto& [de, valor] : campos) r.replace(de - 1, valor.size(), valor);
    return r;
}

// (date DDMMYYYY, value in cents as 18 digits, D/C, bank history)
QString ExtratoTelaConc(const QString& nome, const std::vector<std::tuple<const char*, const char*, const char*, const char*>>& linhas)
{
    // The header record comes first, with "0" at position 8 where the entries have "3".
    QStringList r{RegistroTelaConc({{1, "341"}, {8, "0"}})};
    // The fields touch: a date of 8 characters from 143 ends at 150, and a value of 18 from 151
    // ends at 168, just before D/C at 169. Values are not padded, so 12,34 must be passed as
    // "000000000000001234".
    for (const auto& [data, valor, dc, hist] : linhas)
        r << RegistroTelaConc({{1, "341"}, {8, "3"}, {14, "E"}, {143, data}, {151, valor}, {169, dc}, {177, hist}});
    const QString caminho = QDir(PastaTemporariaTestes()).filePath(nome);
    QFile f(caminho);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // One byte per character, so an accent in the history does not shift the columns after it.
    f.write(r.join(QStringLiteral("\r\n")).toLatin1());
    return caminho;
}

class ConciliacaoTelaTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        // Person 500 and bank account 7 are the pair Rodar passes as parameters, which ties the
        // statement to ledger account 10.
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 10}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "10"}, {"DESCRCONTA", "Banco"},
                               {"NATURSALDO", 1}, {"MODALIDADECONTA", 4}, {"CODIGOPESSOACONTA", 500}, {"CODIGOCONTABANC", 7}});
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 30}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "30"}, {"DESCRCONTA", "Tarifas"},
                               {"NATURSALDO", 1}, {"MODALIDADECONTA", 0}});
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 3}, {"TIPOCONTA", 1}, {"CLASSIFCONTA", "3"}, {"DESCRCONTA", "Despesas"},
                               {"NATURSALDO", 1}, {"MODALIDADECONTA", 0}});
        Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 5}, {"DESCRHISTCTB", "Tarifa"}});
        TnConciliacaoBancaria::GetInstance().Clear();
        // The former hook is kept for TearDown. The lambda captures this fixture, so it must not
        // stay registered after the test.
        m_anterior = nRegistrarGancho(GanchoMostrarDialogoTransacao, [this](TnDMPowerParam& d, int largura, int altura, const std::function<void()>& depois) {
            // The dialog is configured before depois, so the callback finds it ready and can fill
            // it in.
            d.AntesConfigurar(nullptr);
            d.DepoisConfigurar(nullptr);
            if (depois) depois();
            // Logged before the script runs, so when the script opens a second dialog the list
            // still shows the outer one first.
            m_dialogos << QStringLiteral("%1 %2x%3").arg(d.ClassName()).arg(largura).arg(altura);
            if (m_roteiro) m_roteiro(d);
        });
        m_dp.reset(CriarDMNovo(QStringLiteral("TnDovraDPConciliacaoBancaria")));
        m_tela = dynamic_cast<TnDovraDPConciliacaoBancaria*>(m_dp.get());
        ASSERT_NE(m_tela, nullptr);
        m_tela->DepoisConfigurar(nullptr);
    }
    void TearDown() override
    {
        // The module is destroyed while the hook, the shared object and the database are still in
        // place.
        m_dp.reset();
        nRegistrarGancho(GanchoMostrarDialogoTransacao, std::move(m_anterior));
        TnConciliacaoBancaria::Destruir();
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }

    void Caixa(int codigo, int mov, const char* valor, const char* conciliado = nullptr)
    {
        Inserir("DOVRACAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", codigo}, {"DATACAIXA", QDate(2024, 3, 5)}, {"TIPOMOVCAIXA", mov},
                               {"CODIGOCONTA", 10}, {"ORIGEMLCTOCAIXA", 0}, {"CODIGOHISTCTB", 5},
                               {"HISTORICOCAIXA", QStringLiteral("lcto %1").arg(codigo)}, {"VALORCAIXA", QVariant::fromValue(D(valor))},
                               {"LCTOCONCICAIXA", 0}, {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 5), QTime(8, 0))}});
        // A reconciled amount adds a reconciliation under the same code and links it to the entry.
        // It may be less than the value: Caixa(4, 1, "100.00", "40.00") leaves 60,00 open.
        // LCTOCONCICAIXA stays 0 in both cases.
        if (conciliado) {
            Inserir("DOVRACONCILIACAO", {{"CODIGOCONCILIACAO", codigo}, {"CODIGOCONTA", 10},
                                         {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}});
            Inserir("DOVRACONCILIACAOCX", {{"CODIGOCONCILIACAO", codigo}, {"CODIGOESCRIT", 1}, {"CODIGOCAIXA", codigo},
                                           {"VALORCONCILIADO", QVariant::fromValue(D(conciliado))}});
        }
    }

    void Rodar(const QString& arquivo)
    {
        m_tela->Param("pCodigoEscrit").SetValue("1");
        m_tela->Param("pCodigoPessoaFin").SetValue(500);
        m_tela->Param("pContaBco").SetValue(7);
        m_tela->Param("pTipoArquivo").SetValue(9);
        m_tela->Param("pCaminhoArq").SetValue(arquivo);
        // The module's messages are printed on failure. A fatal assertion returns from Rodar
        // alone, so the calling test carries on with its next line.
        ASSERT_TRUE(m_tela->ExecutarProcesso()) << m_tela->MsgTree().TodosTextos().join("\n").toStdString();
    }

    // Puts the cursor on the row whose field has that value.
    static void Ir(TnClientDataSet& ds, const char* campo, const QVariant& v) { ASSERT_TRUE(ds.Locate(campo, {v})); }
    // Reads the current row, so position the dataset with Ir first.
    static Decimal Dec(TnClientDataSet& ds, const char* campo) { return ds.FieldByName(campo)->AsDecimal(); }

    // Owns the module and destroys it with DestruirDMDefinitivo instead of delete; m_tela is the
    // same object under its own type.
    std::unique_ptr<TnDataModule, void (*)(TnDataModule*)> m_dp{nullptr, [](TnDataModule* d) { DestruirDMDefinitivo(d); }};
    TnDovraDPConciliacaoBancaria* m_tela = nullptr;
    TnMostrarDialogoTransacao m_anterior;
    // What the user would do in the dialog. Left empty, dialogs are configured and logged but
    // nothing is done in them.
    std::function<void(TnDMPowerParam&)> m_roteiro;
    QStringList m_dialogos;
};

} // namespace
