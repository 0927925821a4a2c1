/*
 * Produces the rows of a client or supplier statement by running another data module and copying
 * its result as text. The two subclasses differ only in the texts they give the base constructor,
 * and Criar picks one of them by report name. MontarLinhas passes the report's parameters on, runs
 * the process, and also leaves the office and period texts in members that the drawing code reads,
 * so it has to run before Desenhar.
 */
#include "nDovraRRExtrato.h"
#include "nDovraDPConsultaExtrato.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"

TnDovraRRExtrato::TnDovraRRExtrato(QString nome, QString classeProcesso, QString paramPessoa, QString titulo)
    : m_nome(std::move(nome)), m_classe(std::move(classeProcesso)), m_paramPessoa(std::move(paramPessoa)),
      m_titulo(std::move(titulo))
{
}

TnDovraRRExtratoCliente::TnDovraRRExtratoCliente()
    : TnDovraRRExtrato(QStringLiteral("nDovraRRExtratoCliente"), QStringLiteral("TnDovraDPConsultaExtratoCliente"),
                       QStringLiteral("pCodigoCliente"), QStringLiteral("Extrato Cliente"))
{
}

TnDovraRRExtratoFornecedor::TnDovraRRExtratoFornecedor()
    : TnDovraRRExtrato(QStringLiteral("nDovraRRExtratoFornecedor"), QStringLiteral("TnDovraDPConsultaExtratoFornecedor"),
                       QStringLiteral("pCodigoFornecedor"), QStringLiteral("Extrato Fornecedor"))
{
}

// Ignores case in the name; the caller owns the object and must check for null.
std::unique_ptr<TnDovraRRExtrato> TnDovraRRExtrato::Criar(const QString& nome)
{
    if (nome.compare(QStringLiteral("nDovraRRExtratoCliente"), Qt::CaseInsensitive) == 0)
        return std::make_unique<TnDovraRRExtratoCliente>();
    if (nome.compare(QStringLiteral("nDovraRRExtratoFornecedor"), Qt::CaseInsensitive) == 0)
        return std::make_unique<TnDovraRRExtratoFornecedor>();
    return nullptr;
}

QList<TnDovraRRExtrato::TLinha> TnDovraRRExtrato::MontarLinhas()
{
    auto* dp = CriarDMNovoComo<TnDovraDPConsultaExtrato>(m_classe);
    // The module is created from a class name held as text, so an unregistered or misspelt name
    // shows up only here, at run time.
    if (!dp) throw EnException(QStringLiteral("Classe '%1' não registrada").arg(m_classe));
    TnDMGuard guarda(dp);
    // Accepts dd/MM/yyyy only; other text gives an invalid date, which is passed on as it is.
    const auto data = [this](const char* nome) {
        return QDate::fromString(Param(QString::fromLatin1(nome)).GetAsString().trimmed(), QStringLiteral("dd/MM/yyyy"));
    };
    dp->Param(QStringLiteral("pDataInicial")).SetAsDate(data("pDataInicial"));
    dp->Param(QStringLiteral("pDataFinal")).SetAsDate(data("pDataFinal"));
    dp->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(Param(QStringLiteral("pCODIGOESCRIT")).GetAsInteger());
    // The person parameter has the same name in the report and in the process, so m_paramPessoa
    // serves for both.
    dp->Param(m_paramPessoa).SetAsString(Param(m_paramPessoa).GetAsString());
    dp->ExecutarProcesso();
    m_periodo = QStringLiteral("Período: %1 a %2")
                    .arg(Param(QStringLiteral("pDataInicial")).GetAsString(), Param(QStringLiteral("pDataFinal")).GetAsString());
    // Cleared so that a run without rows does not keep the office of the previous one.
    m_empresa.clear();
    QList<TLinha> linhas;
    // A reference into dp, usable only while guarda is in scope; the rows returned hold their own
    // texts.
    TnClientDataSet& ds = *dp->FClientDataSet;
    const auto texto = [&ds](const char* campo) { return ds.FieldByName(QString::fromLatin1(campo))->AsString(); };
    for (ds.First(); !ds.Eof(); ds.Next()) {
        // Taken from the first row that gives a name or a registration, as "name - registration",
        // or the name alone when the registration is blank.
        if (m_empresa.isEmpty()) {
            m_empresa = texto("NOMEEMPRESA");
            const QString inscricao = texto("INSCRFEDERALEMPRESA").trimmed();
            if (!inscricao.isEmpty()) m_empresa += QStringLiteral(" - ") + inscricao;
        }
        const QDate d = ds.FieldByName(campos::nDovraDPConsultaExtrato::DATA)->AsDate();
        // A row without a valid date is marked as a person header and gets an empty date column.
        // The order of the texts must match the column order in Desenhar.
        linhas << TLinha{!d.isValid(), {d.isValid() ? FormatarData(d) : QString(), texto("HISTORICO"), texto("DOCUMENTO"),
                                        texto("DEBITO"), texto("CREDITO"), texto("SALDO")}};
    }
    return linhas;
}
