/*
 * Reads the fixed services of one office that are still valid on the issue date, converts each fee
 * when it is kept in a currency, and writes it as a variable service. DepoisConfigurar fills in
 * the starting parameters, and Executar does the rest in one pass. The candidates are first copied
 * to memory, then the numbering lock is taken, and then each candidate is converted, checked
 * against what exists and saved through the variable-service registration. That registration is
 * held by a local object which frees it however the run ends. A missing quotation skips its own
 * service and is counted, while the others go on.
 */
#include "TarvoDPGerarFixoVariavel_U.h"
#include "records/contracts/TarvoDMServicoVariavel_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "campos/COTACAO.h"
#include "campos/MOEDA.h"
#include "campos/SERVICOVARIAVEL.h"
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TTarvoDPGerarFixoVariavel);

namespace {
const QString kServicoVariavel = QStringLiteral("TTarvoDMServicoVariavel");

// The variable-service registration of the run, freed on every way out.
class TnServicoVariavelDaExecucao {
public:
    // Opens the registration under the instance name "Fixo", the name the destructor uses to free
    // it. The pointer is stored before the set-up calls, so an exception in one of them still
    // leaves the destructor something to free.
    TTarvoDMServicoVariavel* Abrir()
    {
        m_dm = CriarDMComo<TTarvoDMServicoVariavel>(kServicoVariavel, nullptr, QStringLiteral("Fixo"));
        if (!m_dm) throw EnClasseNaoRegistrada(kServicoVariavel);
        m_dm->SetPodeConfigurarVisual(false);
        // Rows written by the program: no question to a user, no check of
        // the user's selected period.
        m_dm->SetImportacao(true);
        m_dm->Abrir();
        return m_dm;
    }
    // Nothing is freed when Abrir was not reached, as in a run without candidates. Exceptions are
    // swallowed because one leaving a destructor would end the program.
    ~TnServicoVariavelDaExecucao()
    {
        try {
            if (m_dm) DestruirDM(kServicoVariavel, QStringLiteral("Fixo"));
        } catch (...) {
        }
    }

private:
    TTarvoDMServicoVariavel* m_dm = nullptr;
};
} // namespace

// For 17 May 2024, type 2 gives 1 May 2024, type 7 gives 1 January 2024, and another type keeps 17
// May.
QDate TTarvoDPGerarFixoVariavel::DataCotacao(int tipoCotacao, const QDate& data)
{
    if (tipoCotacao == 2) return QDate(data.year(), data.month(), 1);
    if (tipoCotacao == 7) return QDate(data.year(), 1, 1);
    return data;
}

void TTarvoDPGerarFixoVariavel::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    Param(QStringLiteral("pDataEmissao")).SetAsString(FormatarData(Date()));
    // A missing or non-numeric office counts as 0 and leaves the parameter null instead of showing
    // a zero.
    const int escrit = VarToIntDef(nDMDBXDataModel().ExternalVar(QStringLiteral("gCodigoEscrit")), 0);
    if (escrit != 0) Param(QStringLiteral("pCodigoEscrit")).SetAsString(QString::number(escrit));
    else Param(QStringLiteral("pCodigoEscrit")).SetValue(QVariant());
    // The quotation date shows today each time its editor is entered.
    npqPowerParam.OnParamEnter = [](TnParamItem& p) {
        if (p.Nome.compare(QStringLiteral("pDataAtual"), Qt::CaseInsensitive) == 0) p.SetAsString(FormatarData(Date()));
    };
}

void TTarvoDPGerarFixoVariavel::Executar()
{
    TnDMPowerParam::Executar();
    // Declared ahead of the work so that the early return and exceptions free the registration
    // too.
    TnServicoVariavelDaExecucao dm;
    const int escrit = VarToIntDef(Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed(), 0);
    const QDate emissao = Param(QStringLiteral("pDataEmissao")).GetAsDate();
    QDate dataAtual = Param(QStringLiteral("pDataAtual")).GetAsDate();
    // An empty or invalid quotation date falls back to today.
    if (!dataAtual.isValid()) dataAtual = Date();
    LimparMsgLista();

    // The valid fixed services (only the end of validity counts).
    QString sql = QStringLiteral("select CODIGOCLIENTE, CODIGOSERVICOESCRIT, VALORSERVICOFIXO, CODIGOMOEDA from SERVICOFIXO "
                                 "where CODIGOESCRIT = ? ");
    QVariantList valores{escrit};
    // Adds a condition and its values together, since the placeholders are matched by position; an
    // empty parameter leaves the column unfiltered. The values must end up as office, clients,
    // services and issue date, so both filters run before the date is appended.
    auto filtro = [&](const QString& coluna, const QString& param) {
        const QString lista = Param(param).GetAsString().trimmed();
        if (lista.isEmpty()) return;
        const TnCondicao c = FilterInterval(coluna, lista, true);
        sql += c.Sql + u' ';
        valores << c.Valores;
    };
    filtro(QStringLiteral("CODIGOCLIENTE"), QStringLiteral("pCodigoCliente"));
    filtro(QStringLiteral("CODIGOSERVICOESCRIT"), QStringLiteral("pCodigoServicoEscrit"));
    sql += QStringLiteral("and (COMPETFINALVALID >= ? or COMPETFINALVALID is null) "
                          "order by CODIGOCLIENTE, CODIGOSERVICOESCRIT");
    valores << emissao;
    struct TnFixo {
        int Cliente, Servico;
        Decimal Valor;
        int Moeda;
    };
    // The rows are copied out so that the query is finished before the loop runs queries of its
    // own, and so that the progress bars know their total.
    std::vector<TnFixo> fixos;
    {
        QSqlQuery q = nDMConexao().Executar(sql, valores);
        while (q.next())
            fixos.push_back({q.value(0).toInt(), q.value(1).toInt(),
                             Decimal::fromVariant(q.value(2), 6, QStringLiteral("VALORSERVICOFIXO")),
                             VarToIntDef(q.value(3), 0)});
    }
    // With no candidate the run ends here, before the lock and without a closing message.
    if (fixos.empty()) return;
    // Whether a fixed service was generated for the date is asked under the
    // lock of the office's variable services, held to the run's commit: a
    // run of another desktop for the same date waits, then finds them made.
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("SERVICOVARIAVEL"), QStringLiteral("SEQSERVVAR"), escrit);

    TTarvoDMServicoVariavel* sv = dm.Abrir();
    TnClientDataSet* ds = sv->nClientDataSet;
    SetProgressoVisivel(true);
    ConfigurarProgressoTotal(int(fixos.size()));
    ConfigurarProgressoParcial(int(fixos.size()), CaptionProgresso());
    int problemas = 0, gerados = 0;
    for (const TnFixo& fx : fixos) {
        Decimal valor = fx.Valor;
        QDate dataCotacao = dataAtual;
        bool problema = false;
        // A null currency reads as 0 and the fee is used as it stands. Otherwise a fee of 10 at a
        // quotation of 5.4321 becomes 54.321, and 54.32 after the rounding below.
        if (fx.Moeda != 0) {
            const int tipo = VarToIntDef(PegarValorCampo(campos::MOEDA::Tabela, campos::MOEDA::TIPOCOTACAO,
                                                         TnCondicao(QStringLiteral("CODIGOMOEDA = ?"), {fx.Moeda})),
                                         0);
            dataCotacao = DataCotacao(tipo, dataCotacao);
            const QVariant cotacao = PegarValorCampo(campos::COTACAO::Tabela, campos::COTACAO::VALORCOTACAO,
                                                     TnCondicao(QStringLiteral("CODIGOMOEDA = ? and DATACOTACAO = ?"),
                                                                {fx.Moeda, dataCotacao}));
            if (!cotacao.isNull()) {
                valor = fx.Valor * Decimal::fromVariant(cotacao, 6, QStringLiteral("VALORCOTACAO"));
            } else {
                // A missing quotation does not stop the run: the service is reported and left out,
                // and the loop goes on.
                Msg(ntMsgErro, MsgSemCotacao().arg(fx.Moeda).arg(FormatarData(dataCotacao)));
                problema = true;
                ++problemas;
            }
        }
        // The bill is in cents.
        valor = valor.round(2);
        const TnCondicao chave(QStringLiteral("CODIGOESCRIT = ? and CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? and "
                                              "DATASERVVAR = ?"),
                               {escrit, fx.Cliente, fx.Servico, emissao});
        // Generated already when any variable service under the key carries
        // the remark.
        const bool jaGerado = PegarTemRegistro(
            QStringLiteral("SERVICOVARIAVEL"),
            chave.E(TnCondicao(QStringLiteral("OBSERVSERVVAR = ?"), {ObservacaoFixo()})));
        // A service generated earlier is passed over without a message and is not counted as a
        // problem. The remark is what identifies it, so the text searched for and the text written
        // below must stay the same.
        if (!problema && !jaGerado) {
            // The number is taken within office, client, service and date, so a variable service
            // already stored under that key with another remark does not block this one.
            const QVariant seq = nDMSQLDataSet().PegarProximoCodigo(QStringLiteral("SERVICOVARIAVEL"),
                                                                    QStringLiteral("SEQSERVVAR"), chave);
            ds->Append();
            sv->Campo(campos::SERVICOVARIAVEL::CODIGOESCRIT)->SetValue(escrit);
            sv->Campo(campos::SERVICOVARIAVEL::CODIGOCLIENTE)->SetValue(fx.Cliente);
            sv->Campo(campos::SERVICOVARIAVEL::CODIGOSERVICOESCRIT)->SetValue(fx.Servico);
            sv->Campo(campos::SERVICOVARIAVEL::DATASERVVAR)->SetValue(emissao);
            sv->Campo(campos::SERVICOVARIAVEL::SEQSERVVAR)->SetValue(seq);
            // With a quantity of 1, the unit value and the total are the same amount.
            sv->Campo(campos::SERVICOVARIAVEL::QTDADESERVVAR)->SetValue(1);
            sv->Campo(campos::SERVICOVARIAVEL::VALORUNITSERVVAR)->SetAsDecimal(valor);
            sv->Campo(campos::SERVICOVARIAVEL::VALORTOTALSERVVAR)->SetAsDecimal(valor);
            sv->Campo(campos::SERVICOVARIAVEL::OBSERVSERVVAR)->SetValue(ObservacaoFixo());
            sv->Campo(campos::SERVICOVARIAVEL::SERIENS)->SetValue(QVariant());
            sv->Campo(campos::SERVICOVARIAVEL::NUMERONS)->SetValue(QVariant());
            sv->Campo(campos::SERVICOVARIAVEL::SEQSERVNOTAITEM)->SetValue(QVariant());
            ds->Post();
            sv->Gravar();
            ++gerados;
            // Runs after the row is saved, with the count so far; an exception thrown here leaves
            // Executar.
            if (AoGravarServico) AoGravarServico(gerados);
        }
        // Skipped services advance the bars too, because the totals were set from all candidates.
        IncProgressoTotal();
        IncProgressoParcial();
    }
    // The closing message depends on missing quotations alone, so a run that found everything
    // generated already also reports success.
    if (problemas > 0) Msg(ntMsgAviso, MsgProblemas().arg(problemas));
    else Msg(ntMsgConfirmacao, MsgSucesso());
}
