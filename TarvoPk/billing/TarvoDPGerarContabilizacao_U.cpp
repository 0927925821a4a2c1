#include "TarvoDPGerarContabilizacao_U.h"
#include "billing/TarvoDatasLinha_U.h"
#include "TarvoOrigemContab_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "contabil/nContabilizacaoDovra.h"
#include <QRegularExpression>
#include <algorithm>
#include <QSet>
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TTarvoDPGerarContabilizacao);

namespace {

using tarvo_datas::dataOuNulo;

// The earlier integration of a period by this process: the office's 'FN'
// postings it recorded as its own whose key is the period's (its start
// date) or whose date lies inside the period. Another module's posting is
// neither counted nor deleted, recorded or not. Those an earlier version
// wrote unrecorded (recorded as such by the update, kind -1) may be either
// module's: they are counted, and only those that match one this run
// writes are deleted (TnContabilizacaoDovra::ExcluirVersaoAnterior).
// Only this office's own: another office on the same company and
// establishment integrates its own invoices, recorded under its number.
// Values: company, establishment, key, start, end, kind, office.
const QString kLancamentosIntegrados = QStringLiteral(
    "from LCTOCTB where CODIGOORIGLCTOCTB = 'FN' and CODIGOEMPRESA = ? and CODIGOESTAB = ? "
    "and (CHAVEORIGEM = ? or DATALCTOCTB between ? and ?) and exists (select 1 from LCTOCTBINTEGRADODOVRA I "
    "where I.CODIGOEMPRESA = LCTOCTB.CODIGOEMPRESA and I.CHAVELCTOCTB = LCTOCTB.CHAVELCTOCTB and I.TIPOGERACAO ");
const QString kProprios = kLancamentosIntegrados + QStringLiteral("= ? and I.CODIGOESCRIT = ?)");
const QString kPropriosOuAnteriores =
    kLancamentosIntegrados + QStringLiteral("in (?, ?) and (I.CODIGOESCRIT = ? or I.TIPOGERACAO = ?))");

// Integration that replaces the earlier one of the period: the earlier
// postings are deleted and the new ones written in one transaction, only
// once the origin ran to its end (the manager does not call a destination
// of an origin that aborted), so a failure keeps the earlier postings. The
// deletion is taken under the lock of the accounting keys, held to the
// commit: it also finds what another desktop's integration of the period
// wrote since the question (or since none was asked), so two runs at once
// leave one integration.
class TDestinoSubstituirIntegracao : public TnDestinoContab {
public:
    TDestinoSubstituirIntegracao(TnMsgTree* mensagem, std::unique_ptr<TnDestinoContab> interno, QVariantList chave, int escrit)
        : TnDestinoContab(mensagem), m_interno(std::move(interno)), m_chave(std::move(chave)), m_escrit(escrit)
    {
    }
    void Gerar(const TnOrigemContab& origem, TnpqPowerParam* parametros) override
    {
        TnTransacaoScope transacao;
        try {
            nDMSQLDataSet().BloquearNumeracao(QStringLiteral("LCTOCTB"), QStringLiteral("CHAVELCTOCTB"));
            nDMConexao().Executar(QStringLiteral("delete ") + kProprios, m_chave + QVariantList{TnContabilizacaoDovra::kTipoFaturamento, m_escrit});
            nDMConexao().Executar(QStringLiteral("delete from LCTOCTBINTEGRADODOVRA where TIPOGERACAO = ? and not exists "
                                                 "(select 1 from LCTOCTB L where L.CODIGOEMPRESA = "
                                                 "LCTOCTBINTEGRADODOVRA.CODIGOEMPRESA and L.CHAVELCTOCTB = "
                                                 "LCTOCTBINTEGRADODOVRA.CHAVELCTOCTB)"),
                                  {TnContabilizacaoDovra::kTipoFaturamento});
            // an earlier version's that this run writes again
            TnContabilizacaoDovra::ExcluirVersaoAnterior(origem, QStringLiteral("CHAVEORIGEM = ? or DATALCTOCTB between ? and ?"),
                                                         m_chave.mid(2, 3));
            ExcluirNotasAnteriores(origem);
        } catch (const std::exception& e) {
            Msg(ntMsgAviso, nTextoErro(e));
            return;
        }
        m_interno->Gerar(origem, parametros);
        // recorded as this process's own
        if (const auto* integra = dynamic_cast<const TnDestinoContabIntegra*>(m_interno.get()))
            for (const auto& [empresa, chave] : integra->ChavesGravadas())
                nDMConexao().Executar(QStringLiteral("insert into LCTOCTBINTEGRADODOVRA (CODIGOEMPRESA, CHAVELCTOCTB, "
                                                     "CODIGOESCRIT, TIPOGERACAO) values (?, ?, ?, ?)"),
                                      {empresa, chave, m_escrit, TnContabilizacaoDovra::kTipoFaturamento});
        transacao.Commit();
    }

private:
    // This integration's postings of one of this office's invoices, in
    // whatever period they were written: those recorded under this office,
    // and the earlier version's (unrecorded, kind -1, or recorded with no
    // office), that stand for the invoice by their complement: one of the
    // office's billing templates naming the invoice's number. The posting of
    // an invoice cancelled since, dated in the period or the invoice's date
    // in it, is deleted; that of an invoice this run accounts again (its
    // date or amount corrected since, moved into this period) is replaced by
    // the one written now (an earlier version's only where its complement is
    // the one written now); an invoice of another period is left to that
    // period's run. One no office is recorded for is kept where another
    // office of this company and establishment has an invoice of that
    // number. A template that names no invoice number leaves a posting of
    // the earlier run itself: one of this integration's key whose history
    // and complement are that template's (its text outside the fields; a
    // template of fields alone tells nothing) is replaced by what this run
    // writes. Any other posting, another module's above all, is kept.
    void ExcluirNotasAnteriores(const TnOrigemContab& origem)
    {
        auto& con = nDMConexao();
        QList<QRegularExpression> modelos;
        QList<std::pair<int, QRegularExpression>> semNumero; // history, complement
        const auto adicionarModelo = [&modelos, &semNumero](const QVariant& historico, QString modelo) {
            if (!modelo.endsWith(u']')) modelo.chop(1);
            static const QRegularExpression macro(QStringLiteral("\\[[A-Za-z]+\\]"));
            QString padrao;
            qsizetype de = 0;
            bool numero = false;
            for (auto it = macro.globalMatch(modelo); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                padrao += QRegularExpression::escape(modelo.mid(de, m.capturedStart() - de));
                if (m.captured().compare(QStringLiteral("[NUMNOT]"), Qt::CaseInsensitive) == 0 && !numero) {
                    padrao += QStringLiteral("(\\d+)");
                    numero = true;
                } else {
                    padrao += QStringLiteral(".*?");
                }
                de = m.capturedEnd();
            }
            padrao += QRegularExpression::escape(modelo.mid(de));
            if (numero) {
                modelos << QRegularExpression(QRegularExpression::anchoredPattern(padrao.trimmed()));
                return;
            }
            QString texto = modelo;
            texto.remove(macro);
            if (texto.trimmed().size() >= 3 && !historico.isNull())
                semNumero.append({historico.toInt(), QRegularExpression(QRegularExpression::anchoredPattern(padrao.trimmed()))});
        };
        {
            QSqlQuery q = con.Executar(QStringLiteral("select CODIGOHISTCTB, COMPLHISTCTB from TABELACTBFIN where CODIGOESCRIT = ?"),
                                       {m_escrit});
            while (q.next()) adicionarModelo(q.value(0), q.value(1).toString());
            q = con.Executar(QStringLiteral("select CODIGOHISTCTBCLIENTE, COMPLHISTCTBCLIENTE from CFGESCRITORIO where "
                                            "CODIGOESCRIT = ?"),
                             {m_escrit});
            while (q.next()) adicionarModelo(q.value(0), q.value(1).toString());
        }
        if (modelos.isEmpty() && semNumero.isEmpty()) return;
        // what this run writes, by complement
        QSet<QString> novos;
        for (const TnLancamentoContab& l : origem.Lancamentos.Itens()) novos.insert(l.Complemento.left(300).trimmed());
        QList<qint64> excluir;
        // The postings this integration may have written of an invoice,
        // whatever period they were written in: this office's recorded ones
        // and those no office is recorded for (an earlier version's, or
        // this integration's before it recorded its office).
        QSqlQuery q = con.Executar(
            QStringLiteral("select L.CHAVELCTOCTB, L.COMPLHIST, L.DATALCTOCTB, L.CODIGOHISTCTB, L.CHAVEORIGEM, I.TIPOGERACAO, "
                           "I.CODIGOESCRIT from LCTOCTB L join LCTOCTBINTEGRADODOVRA I on I.CODIGOEMPRESA = L.CODIGOEMPRESA "
                           "and I.CHAVELCTOCTB = L.CHAVELCTOCTB where L.CODIGOORIGLCTOCTB = 'FN' and L.CODIGOEMPRESA = ? and "
                           "L.CODIGOESTAB = ? and (I.TIPOGERACAO = ? or (I.TIPOGERACAO = ? and I.CODIGOESCRIT in (?, 0)))"),
            {m_chave.value(0), m_chave.value(1), TnContabilizacaoDovra::kTipoVersaoAnterior,
             TnContabilizacaoDovra::kTipoFaturamento, m_escrit});
        struct TCandidato {
            qint64 Chave;
            QString Complemento;
            QDate Data;
            int Numero;
            bool Proprio; // recorded under this office
        };
        QList<TCandidato> candidatos;
        while (q.next()) {
            const QString complemento = q.value(1).toString().trimmed();
            const bool proprio = q.value(5).toInt() == TnContabilizacaoDovra::kTipoFaturamento && q.value(6).toInt() == m_escrit;
            bool casou = false;
            for (const QRegularExpression& r : modelos)
                if (const QRegularExpressionMatch m = r.match(complemento); m.hasMatch()) {
                    candidatos.append({q.value(0).toLongLong(), complemento, q.value(2).toDate(), m.captured(1).toInt(), proprio});
                    casou = true;
                    break;
                }
            // a template naming no invoice tells the posting by the
            // earlier run's key alone
            const int historico = q.value(3).toInt();
            if (!casou && q.value(5).toInt() == TnContabilizacaoDovra::kTipoVersaoAnterior &&
                q.value(4).toString().trimmed() == m_chave.value(2).toString().trimmed() &&
                std::any_of(semNumero.cbegin(), semNumero.cend(), [&](const auto& m) {
                    return m.first == historico && m.second.match(complemento).hasMatch();
                }))
                excluir << q.value(0).toLongLong();
        }
        q.finish();
        const QDate inicio = m_chave.value(3).toDate(), fim = m_chave.value(4).toDate();
        for (const TCandidato& c : std::as_const(candidatos)) {
            QSqlQuery n = con.Executar(QStringLiteral("select CANCELADANS, DATAEMISSAONS from SERVICONOTA where CODIGOESCRIT = ? "
                                                      "and NUMERONS = ?"),
                                       {m_escrit, c.Numero});
            bool cancelada = false, canceladaNoPeriodo = false, ativa = false, outra = false;
            while (n.next()) {
                const QDate emissao = n.value(1).toDate();
                const bool noPeriodo = emissao >= inicio && emissao <= fim;
                if (n.value(0).toString().trimmed() != u"0") {
                    cancelada = true;
                    canceladaNoPeriodo = canceladaNoPeriodo || noPeriodo;
                } else if (noPeriodo) {
                    ativa = true;
                } else {
                    outra = true;
                }
            }
            n.finish();
            // an invoice of another period stays for that period's run
            if (outra || (!ativa && !cancelada)) continue;
            if (!c.Proprio) {
                // Another office on this company and establishment with an
                // invoice of that number may have written it: kept.
                QSqlQuery o = con.Executar(QStringLiteral("select 1 from SERVICONOTA S join ESCRITORIO E on E.CODIGOESCRIT = "
                                                          "S.CODIGOESCRIT where S.NUMERONS = ? and S.CODIGOESCRIT <> ? and "
                                                          "E.CODIGOEMPRESA = ? and E.CODIGOESTAB = ?"),
                                           {c.Numero, m_escrit, m_chave.value(0), m_chave.value(1)});
                const bool deOutro = o.next();
                o.finish();
                if (deOutro) {
                    Msg(ntMsgAviso, QStringLiteral("Lançamento contábil nº %1 (%2, \"%3\") mantido: outro escritório da empresa "
                                                   "%4 tem a nota nº %5.")
                                        .arg(c.Chave)
                                        .arg(c.Data.toString(QStringLiteral("dd/MM/yyyy")), c.Complemento)
                                        .arg(m_chave.value(0).toInt())
                                        .arg(c.Numero));
                    continue;
                }
            }
            const bool dentro = c.Data >= inicio && c.Data <= fim;
            if ((ativa && (c.Proprio || novos.contains(c.Complemento))) ||
                (cancelada && !ativa && (dentro || canceladaNoPeriodo)))
                excluir << c.Chave;
        }
        for (qint64 chave : excluir)
            for (const char* tabela : {"LCTOCTB", "LCTOCTBINTEGRADODOVRA"})
                con.Executar(QStringLiteral("delete from %1 where CODIGOEMPRESA = ? and CHAVELCTOCTB = ?").arg(QLatin1String(tabela)),
                             {m_chave.value(0), chave});
    }

    std::unique_ptr<TnDestinoContab> m_interno;
    QVariantList m_chave;
    int m_escrit;
};

} // namespace

TTarvoDPGerarContabilizacao::TTarvoDPGerarContabilizacao() = default;
TTarvoDPGerarContabilizacao::~TTarvoDPGerarContabilizacao() = default;

void TTarvoDPGerarContabilizacao::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    npqPowerParam.OnParamChange = [this](TnParamItem& p) { npqPowerParamParamChange(p.Nome); };
    m_erroRateio = std::make_unique<TnClientDataSet>();
    TnClientDataSet& ds = *m_erroRateio;
    ds.Name = QStringLiteral("nCdsErroRateio");
    ds.AddField(campos::TarvoOrigemContab::CodigoCliente, TnFieldType::Integer);
    ds.AddField(campos::TarvoOrigemContab::NomeCliente, TnFieldType::String, 100);
    ds.AddField(campos::TarvoOrigemContab::CodigoServico, TnFieldType::Integer);
    ds.AddField(campos::TarvoOrigemContab::NomeServico, TnFieldType::String, 100);
    ds.AddField(campos::TarvoOrigemContab::CodigoErroRateio, TnFieldType::Integer);
    ds.LogChanges = false;
    ds.SetIndexFieldNames(QStringLiteral("CodigoCliente;CodigoServico"));
    ds.CreateDataSet();
}

TnClientDataSet* TTarvoDPGerarContabilizacao::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("nCdsErroRateio"), Qt::CaseInsensitive) == 0 ? m_erroRateio.get() : nullptr;
}

void TTarvoDPGerarContabilizacao::DepoisConfigurar(TnFormProcesso* form)
{
    // The form's message tree is the process's message list; the document
    // number's limit is checked by ValidarDado.
    TnDMPowerParam::DepoisConfigurar(form);
}

void TTarvoDPGerarContabilizacao::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    if (Param(QStringLiteral("pNumeroDcto")).GetAsString().size() > 10)
        throw EnParam(QStringLiteral("pNumeroDcto"), QStringLiteral("O número do documento aceita no máximo 10 caracteres."));
}

void TTarvoDPGerarContabilizacao::npqPowerParamParamChange(const QString& alias)
{
    if (alias.compare(QStringLiteral("pDestino"), Qt::CaseInsensitive) != 0) return;
    const bool exportacao = Param(QStringLiteral("pDestino")).GetAsString().trimmed() == u"1";
    for (const char* nome : {"pCaminhoArquivo", "pGerarInscFederal"}) {
        TnParamItem& p = Param(QString::fromLatin1(nome));
        p.Enabled = exportacao;
        p.Required = exportacao;
    }
}

void TTarvoDPGerarContabilizacao::LerParametros()
{
    FTipoContabiliza = quint8(Param(QStringLiteral("pDestino")).GetAsInteger());
    m_inicio = Param(QStringLiteral("pDataInicial")).GetAsDate();
    m_fim = Param(QStringLiteral("pDataFinal")).GetAsDate();
    FDataInicial = TnDestinoContabIntegra::ChaveOrigem(&npqPowerParam);
    FDataFinal = m_fim.isValid() ? m_fim.toString(QStringLiteral("dd/MM/yyyy"))
                                 : Param(QStringLiteral("pDataFinal")).GetAsString().trimmed();
    FCodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
}

std::unique_ptr<TTarvoOrigemContab> TTarvoDPGerarContabilizacao::CriarOrigem()
{
    auto origem = std::make_unique<TTarvoOrigemContab>();
    QStringList gerar;
    for (const QString& g : Param(QStringLiteral("pGerar")).GetAsLista()) gerar << g.trimmed();
    origem->ContabilizaFaturamento = gerar.contains(QStringLiteral("0"));
    origem->ContabilizaContasReceber = gerar.contains(QStringLiteral("1"));
    origem->ContabilizaRecebimentos = gerar.contains(QStringLiteral("2"));
    origem->GerarInscricaoFederal = Param(QStringLiteral("pGerarInscFederal")).GetAsString().trimmed() == u"1";
    origem->Mensagem = &MsgTree();
    origem->CdsErroRateio = m_erroRateio.get();
    origem->Processo = this;
    return origem;
}

std::unique_ptr<TnDestinoContab> TTarvoDPGerarContabilizacao::CriarDestino()
{
    switch (FTipoContabiliza) {
    case 1: return std::make_unique<TnDestinoContabImport>(&MsgTree());
    case 2: return CriarDestinoIntegracao();
    default: return std::make_unique<TnDestinoContabPrevia>(&MsgTree());
    }
}

std::unique_ptr<TnDestinoContab> TTarvoDPGerarContabilizacao::CriarDestinoIntegracao()
{
    FCodigoEmpresa = 0;
    FCodigoEstab = 0;
    {
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select CODIGOEMPRESA, CODIGOESTAB from ESCRITORIO where CODIGOESCRIT = ?"), {FCodigoEscrit});
        if (q.next()) {
            FCodigoEmpresa = q.value(0).toInt();
            FCodigoEstab = q.value(1).toInt();
        }
    }
    if (FCodigoEmpresa == 0) return nullptr;
    int validacao = 0;
    try {
        validacao = ValidarLancamentosExistentes();
    } catch (const std::exception& e) {
        Msg(ntMsgAviso, nTextoErro(e));
        return nullptr;
    }
    if (validacao < 0) return nullptr;
    std::unique_ptr<TnDestinoContab> interno;
    if (FabricaDestinoIntegracao) interno = FabricaDestinoIntegracao(&MsgTree());
    else interno = std::make_unique<TnDestinoContabIntegra>(&MsgTree());
    return std::make_unique<TDestinoSubstituirIntegracao>(
        &MsgTree(), std::move(interno),
        QVariantList{FCodigoEmpresa, FCodigoEstab, FDataInicial, dataOuNulo(m_inicio), dataOuNulo(m_fim)}, FCodigoEscrit);
}

int TTarvoDPGerarContabilizacao::ValidarLancamentosExistentes()
{
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select count(*) ") + kPropriosOuAnteriores,
                                        {FCodigoEmpresa, FCodigoEstab, FDataInicial, dataOuNulo(m_inicio), dataOuNulo(m_fim),
                                         TnContabilizacaoDovra::kTipoFaturamento, TnContabilizacaoDovra::kTipoVersaoAnterior,
                                         FCodigoEscrit, TnContabilizacaoDovra::kTipoVersaoAnterior});
    const int existentes = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    if (existentes == 0) return 0;
    const int botao = nMessageDlg(SMsgLancamentosExistentes().arg(FDataInicial, FDataFinal), mtWarning,
                                  {QStringLiteral("Sim"), QStringLiteral("Não")});
    if (botao == 0) return 1;
    Msg(ntMsgAviso, QStringLiteral("Operação Abortada!"));
    return -1;
}

void TTarvoDPGerarContabilizacao::Executar()
{
    TnDMPowerParam::Executar();
    LerParametros();
    LimparMsgLista();
    TnGerente gerente;
    std::unique_ptr<TTarvoOrigemContab> origem = CriarOrigem();
    std::unique_ptr<TnDestinoContab> destino = CriarDestino();
    gerente.Origem = origem.get();
    gerente.Destino = destino.get();
    gerente.Parametros = &npqPowerParam;
    gerente.Gerar();
}
