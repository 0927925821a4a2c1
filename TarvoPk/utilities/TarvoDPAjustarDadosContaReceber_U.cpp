/*
 * Finds the receipts of one office that have no linked transaction and passes them one by one to
 * the receipt integration. The parameters and the default account are checked first; then the
 * pending receipts are copied into memory, and the office's configuration is checked on the first
 * of them. One transaction spans the whole loop: a receipt that breaks a rule, or that the
 * integration refuses, is counted and noted in the error text while the others go on, whereas an
 * exception outside that step ends the run without a commit. The log text grows with the loop and
 * is written out by one closing step shared by the exits that follow the query.
 */
#include "TarvoDPAjustarDadosContaReceber_U.h"
#include "core/Decimal.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "transacoes/TarvoIntegracaoDovra.h"
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <vector>

N_REGISTRAR_CLASSE(TTarvoDPAjustarDadosContaReceber);

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The receipts still to integrate, with what the integration needs of the
// receivable, the accounts and the office's configuration.
const char* const kSqlRecebimentos =
    "select b.CODIGOESCRIT, b.NUMERODCTOCR, b.SEQCR, b.DATARCTOCR, b.VALORRCTOCR, b.MULTARCTOCR, b.JURORCTOCR, "
    "b.DESCONTORCTOCR, b.VALORTARIFA, b.OBSERVRCTO, b.CODIGOCAIXACONTA, b.CODIGOCAIXAPLANOCR, b.CODIGOCAIXAPLANOCRMULTA, "
    "b.CODIGOCAIXAPLANOCRJURO, b.CODIGOCAIXAPLANOCRDCTO, b.CODIGOCAIXAPLANOTARIFA, b.VALORDEVOLVER, "
    "b.CODIGOSERVICOESCRITDEV, b.DATADEVVALOR, b.CHAVERELACCAIXA, b.CODIGOUSUARIO, b.DATAHORALCTO, b.ORIGEMDADO, "
    "s.CODIGOCAIXAPLANO CODIGOCAIXAPLANOSERV, CC.CODIGOCAIXAPLANO CODIGOCAIXAPLANOCC, "
    "CFG.CODIGOSERVICOESCRITTROCO CODIGOSERVICOESCRITTROCOCFG, CFG.CODIGOCAIXAPLANORCTOMULTA CODIGOCAIXAPLANOCRMULTACFG, "
    "CFG.CODIGOCAIXAPLANORCTOJURO CODIGOCAIXAPLANOCRJUROCFG, CFG.CODIGOCAIXAPLANORCTODCTO CODIGOCAIXAPLANOCRDCTOCFG, "
    "CFG.CODIGOCAIXAPLANORCTOTARIFA CODIGOCAIXAPLANOTARIFACFG, STR.CODIGOCAIXAPLANO CODIGOCAIXAPLANOSERVCFG, "
    "R.VALORCR, R.VALORCR VALORRECEBER, R.SERIENS, R.NUMERONS, R.NUMERODCTOCR NUMERODCTORECEBER, R.OBSERVCR, "
    "coalesce(PF.NOME, PF.APELIDO) NOME "
    "from CONTARECEBIDA b "
    "join CONTARECEBER R on R.CODIGOESCRIT = b.CODIGOESCRIT and R.NUMERODCTOCR = b.NUMERODCTOCR "
    "left join SERVICOESCRIT s on s.CODIGOSERVICOESCRIT = b.CODIGOSERVICOESCRITDEV "
    "left join CAIXACONTA CC on CC.CODIGOCAIXACONTA = b.CODIGOCAIXACONTA "
    "join CFGESCRITORIO CFG on CFG.CODIGOESCRIT = b.CODIGOESCRIT "
    "left join SERVICOESCRIT STR on STR.CODIGOSERVICOESCRIT = CFG.CODIGOSERVICOESCRITTROCO "
    "join PESSOAFINANCEIRO PF on R.CODIGOCLIENTE = PF.CODIGOPESSOAFIN "
    "where b.CODIGOESCRIT = ? and b.DATARCTOCR >= ? "
    "and not exists (select 1 from DOVRAACERTOCXFINCR a where a.CODIGOESCRIT = b.CODIGOESCRIT "
    "and a.NUMERODCTOCR = b.NUMERODCTOCR and a.SEQCR = b.SEQCR) "
    "order by b.DATARCTOCR, b.NUMERODCTOCR, b.SEQCR";

// One receipt as the query gives it, by column name.
struct TnRecebimento {
    // Keyed by upper-case column name. A name the query does not return reads as null, the same as
    // an empty column, so a misspelt name raises no error here.
    QVariantMap v;
    bool Nulo(const char* c) const { return v.value(QString::fromLatin1(c)).isNull(); }
    int Int(const char* c) const { return VarToIntDef(v.value(QString::fromLatin1(c)), 0); }
    QString Txt(const char* c) const { return v.value(QString::fromLatin1(c)).toString(); }
    Decimal Dec(const char* c) const
    {
        // A null amount becomes a default Decimal, so the sums and comparisons below need no null
        // checks.
        const QVariant x = v.value(QString::fromLatin1(c));
        return x.isNull() ? Decimal() : Decimal::fromVariant(x, 2, QString::fromLatin1(c));
    }
    // The receipt's own account, else the fallback column's.
    int Conta(const char* propria, const char* padrao) const { return Nulo(propria) ? Int(padrao) : Int(propria); }
    // Office 1, document 123, sequence 2 gives "1|123|2". The same text opens the receipt's line
    // in the log and in the error list.
    QString Chave() const { return QStringLiteral("%1|%2|%3").arg(Txt("CODIGOESCRIT"), Txt("NUMERODCTOCR"), Txt("SEQCR")); }
};

} // namespace

void TTarvoDPAjustarDadosContaReceber::Executar()
{
    TnDMPowerParam::Executar();
    // Text that is not a number becomes office 0 instead of raising an error.
    FParCodigoEscrit = VarToIntDef(Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed(), 0);
    FParDataInicial = Param(QStringLiteral("pDataInicial")).GetAsDate();
    FParCodigoContaOrigemPadrao = VarToIntDef(Param(QStringLiteral("pCodigoContaOrigemPadrao")).GetAsString().trimmed(), 0);
    const QVariant tipo = PegarValorCampo(QStringLiteral("DOVRACONTA"), QStringLiteral("TIPOCONTA"),
                                          TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {FParCodigoContaOrigemPadrao}));
    // An account that does not exist gives a null type, which turns into 0 and fails here like a
    // wrong type does, before anything is read or changed.
    if (VarToIntDef(tipo, 0) != 2) throw EnException(QStringLiteral("Conta Padrão não existe ou não é analítica"));

    QString log;
    // The error text and the counter are members, so a second run on the same object would
    // otherwise add to the first one's results.
    FErros.clear();
    FNroRecebsNaoIntegrados = 0;
    auto& con = nDMConexao();
    std::vector<TnRecebimento> recebimentos;
    {
        // The rows are copied out and the query object is gone before the transaction starts. Its
        // inner joins leave out a receipt whose receivable, office configuration or client record
        // is missing; such a receipt is neither integrated nor logged.
        QSqlQuery q = con.Executar(QString::fromLatin1(kSqlRecebimentos), {FParCodigoEscrit, FParDataInicial});
        while (q.next()) {
            TnRecebimento r;
            const QSqlRecord rec = q.record();
            // Column names are raised to upper case because engines differ in the case they
            // report, and the lookups in TnRecebimento use upper-case names.
            for (int i = 0; i < rec.count(); ++i) r.v.insert(rec.fieldName(i).toUpper(), q.value(i));
            recebimentos.push_back(std::move(r));
        }
    }

    // Closing, however the run ends: the log and its messages.
    auto fechar = [&] {
        // Errors go below the receipt lines, after a blank line.
        if (!FErros.isEmpty()) log += kCrLf + kCrLf + QStringLiteral("Erros:") + kCrLf + FErros;
        // With nothing logged, no file is written and no message shown; only the progress display
        // is hidden. That is the case when the list is empty or the configuration is incomplete.
        if (!log.isEmpty()) {
            const QString pasta = PastaTemp.isEmpty() ? QDir::tempPath() : PastaTemp;
            QDir().mkpath(pasta);
            // Shown before the file is tried, so the user learns the count even if the log cannot
            // be written.
            if (FNroRecebsNaoIntegrados > 0)
                Msg(ntMsgAviso, QStringLiteral("%1 recebimentos não puderam ser integrados.").arg(FNroRecebsNaoIntegrados));
            if (QDir(pasta).exists()) {
                const QString arquivo = QDir(pasta).filePath(NomeLog());
                QFile f(arquivo);
                // Each run replaces the log of the run before.
                if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    f.write(log.toUtf8());
                    f.close();
                    Msg(ntMsgInformacao, QStringLiteral("Informações em: ") + QDir::toNativeSeparators(arquivo));
                }
            }
        }
        SetProgressoVisivel(false);
    };

    if (recebimentos.empty()) {
        Msg(ntMsgAviso, QStringLiteral("Não existem recebimentos não integrados realizados a partir da data informada."));
        fechar();
        return;
    }
    SetProgressoVisivel(true);
    ConfigurarProgressoTotal(int(recebimentos.size()));
    ConfigurarProgressoParcial(int(recebimentos.size()), QStringLiteral("Integrando Recebimentos..."));

    // The office's configuration, read on the first receipt (all share it).
    static const struct {
        const char* coluna;
        const char* campo;
    } kConfiguracao[] = {
        {"CODIGOCAIXAPLANOCRMULTACFG", "Plano Despesa / Receita Multas Recebimentos"},
        {"CODIGOCAIXAPLANOCRJUROCFG", "Plano Despesa / Receita Juros Recebimentos"},
        {"CODIGOCAIXAPLANOCRDCTOCFG", "Plano Despesa / Receita Descontos Recebimentos"},
        {"CODIGOCAIXAPLANOTARIFACFG", "Plano Despesa / Receita Tarifa Recebimentos"},
    };
    // Checked before the transaction opens, because these accounts are the fallbacks for receipts
    // without their own. Reading the first element is valid since the empty list has already
    // returned.
    for (const auto& c : kConfiguracao)
        if (recebimentos.front().Nulo(c.coluna)) {
            Msg(ntMsgErro, QStringLiteral("Você deve informar uma conta no campo \"%1\" da configuração do escritório")
                               .arg(QString::fromLatin1(c.campo)));
            fechar();
            return;
        }

    try {
        // A single scope for the whole list: the transactions saved below stand or fall together
        // with the commit after the loop.
        TnTransacaoScope transacao;
        TTarvoIntegracaoDovraRecebCR integracao(this);
        for (const TnRecebimento& r : recebimentos) {
            IncProgressoTotal();
            IncProgressoParcial();
            // Starts the receipt's log line; each way through the loop body that completes ends it
            // with "|" and a transaction code, or with "|" alone when the receipt was not
            // integrated.
            log += r.Chave();
            // Asked again under the receivable's lock, held to the commit: a
            // receipt another desktop integrated after the list was read is
            // left as that desktop integrated it.
            nDMSQLDataSet().BloquearRegistro(QStringLiteral("CONTARECEBER"),
                                             TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ?"),
                                                        {r.Int("CODIGOESCRIT"), r.Txt("NUMERODCTOCR")}));
            const QVariant integrado = PegarValorCampo(
                QStringLiteral("DOVRAACERTOCXFINCR"), QStringLiteral("CODIGOACERTO"),
                TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ? and SEQCR = ?"),
                           {r.Int("CODIGOESCRIT"), r.Txt("NUMERODCTOCR"), r.Int("SEQCR")}));
            // The code found is logged as the result, and the receipt does not count as one that
            // could not be integrated.
            if (!integrado.isNull()) {
                log += u'|' + integrado.toString() + kCrLf;
                continue;
            }
            QString erro, resultado;
            // The change rule: a receipt above its receivable needs the
            // account of a change service, its own or the office's.
            int contaTroco = 0, servicoTroco = 0;
            // With a receivable of 100.00, a receipt of 120.00 needs a change service, while one
            // of exactly 100.00 does not and leaves both change codes at 0.
            if (r.Dec("VALORRCTOCR") > r.Dec("VALORCR")) {
                // The receipt's own service takes precedence. If it has no account the receipt is
                // refused; the office's service is not tried in its place.
                if (!r.Nulo("CODIGOSERVICOESCRITDEV")) {
                    servicoTroco = r.Int("CODIGOSERVICOESCRITDEV");
                    if (r.Nulo("CODIGOCAIXAPLANOSERV"))
                        erro = QStringLiteral("Serviço de troco %1 não tem conta associada").arg(servicoTroco);
                    else
                        contaTroco = r.Int("CODIGOCAIXAPLANOSERV");
                } else if (r.Nulo("CODIGOSERVICOESCRITTROCOCFG")) {
                    erro = QStringLiteral("Não há serviço de troco configurado, tanto no recebimento quanto na configuração do escritório");
                } else {
                    servicoTroco = r.Int("CODIGOSERVICOESCRITTROCOCFG");
                    if (r.Nulo("CODIGOCAIXAPLANOSERVCFG"))
                        erro = QStringLiteral("Serviço de troco %1 não tem conta associada").arg(servicoTroco);
                    else
                        contaTroco = r.Int("CODIGOCAIXAPLANOSERVCFG");
                }
            }
            if (erro.isEmpty()) {
                // The same integration object serves the whole list, so what the previous receipt
                // left in it is cleared before the fields are filled.
                integracao.Limpar();
                integracao.CodigoEscrit = r.Int("CODIGOESCRIT");
                integracao.NumeroDctoCR = r.Txt("NUMERODCTOCR");
                integracao.SeqCR = r.Int("SEQCR");
                integracao.DataRecebimento = r.v.value(QStringLiteral("DATARCTOCR")).toDate();
                // The amount settled is the money received plus the discount granted: 90.00
                // received with a discount of 10.00 settles 100.00.
                integracao.ValorBaixado = r.Dec("VALORRCTOCR") + r.Dec("DESCONTORCTOCR");
                integracao.ValorMulta = r.Dec("MULTARCTOCR");
                integracao.ValorJuro = r.Dec("JURORCTOCR");
                integracao.ValorDesconto = r.Dec("DESCONTORCTOCR");
                integracao.ValorTarifa = r.Dec("VALORTARIFA");
                integracao.Observacao = r.Txt("OBSERVRCTO");
                // A receipt without its own account takes the account given as parameter, whose
                // type was checked at the start.
                integracao.CodigoContaValor =
                    r.Nulo("CODIGOCAIXAPLANOCR") ? FParCodigoContaOrigemPadrao : r.Int("CODIGOCAIXAPLANOCR");
                // Here and in the three lines below, the receipt's own account gives way to the
                // office's only when it is null; a stored 0 is kept. The fallbacks were checked as
                // filled before the loop.
                integracao.CodigoContaMulta = r.Conta("CODIGOCAIXAPLANOCRMULTA", "CODIGOCAIXAPLANOCRMULTACFG");
                integracao.CodigoContaJuro = r.Conta("CODIGOCAIXAPLANOCRJURO", "CODIGOCAIXAPLANOCRJUROCFG");
                integracao.CodigoContaDesconto = r.Conta("CODIGOCAIXAPLANOCRDCTO", "CODIGOCAIXAPLANOCRDCTOCFG");
                integracao.CodigoContaTarifa = r.Conta("CODIGOCAIXAPLANOTARIFA", "CODIGOCAIXAPLANOTARIFACFG");
                // Comes through a left join, so it is 0 when the receipt has no cash account or
                // that account has no plan account.
                integracao.CodigoContaCaixa = r.Int("CODIGOCAIXAPLANOCC");
                integracao.CodigoServicoCredito = servicoTroco;
                integracao.CodigoContaServicoCredito = contaTroco;
                // The amount to return counts only where the change rule found an account;
                // otherwise the credit is the default Decimal, even if the receipt carries a
                // value.
                integracao.ValorCredito = contaTroco != 0 ? r.Dec("VALORDEVOLVER") : Decimal();
                try {
                    // A refusal here becomes this receipt's error and the loop goes on. Saving
                    // stands outside this inner try, so a failure there leaves the loop and ends
                    // the run.
                    integracao.Importar();
                } catch (const std::exception& e) {
                    erro = nTextoErro(e);
                }
            }
            if (erro.isEmpty()) {
                integracao.SalvarTransacao();
                // The code is read after saving and becomes the result in the log line.
                resultado = QString::number(integracao.CodigoAcerto());
            } else {
                ++FNroRecebsNaoIntegrados;
                FErros += r.Chave() + QStringLiteral(":   ") + erro + kCrLf;
            }
            log += u'|' + resultado + kCrLf;
        }
        // Reached even when some receipts were refused, so the ones that were integrated are kept.
        transacao.Commit();
        Msg(ntMsgConfirmacao, QStringLiteral("Concluído!"));
    } catch (...) {
        // The log is still written with the receipts handled up to the failure, and the exception
        // then goes on to the caller. The transaction scope was left before this point without its
        // commit.
        fechar();
        throw;
    }
    fechar();
}
